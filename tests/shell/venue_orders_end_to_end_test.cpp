/*
 * Drives order placing, closing and cancelling from the window's side down to HTTP requests and
 * back. A test connects a client, adds a column, hands in a click or a cancel as a frame result,
 * and the real starters run the task on the runtime. A loopback server records each request and
 * answers it. Since the tasks finish on their own, a test first waits for the expected log lines
 * and only then reads the requests and the order rows. The log, the rows and the recorded requests
 * grow through a test, so later checks count what came before.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/endpoints.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/column_orders.hpp"
#include "shell/order_test_fixture.hpp"
#include "support/fake_http_server.hpp"

namespace dudovevo {
namespace {

// A wallet key of 1 behind 63 zeros.
constexpr const char* kWallet = "0x1000000000000000000000000000000000000000000000000000000000000000";

// The window's order actions on real clients and the real task starters, against one loopback venue
// that stands in for the OKX, BingX and Hyperliquid hosts.
class VenueOrdersEndToEndTest : public OrderActionTest {
  protected:
    // Puts the real task starters into the app and points the base addresses of the three venues
    // at one local port. The tests make their clients after this, so their requests reach the fake
    // server.
    VenueOrdersEndToEndTest() {
        app_.trading.order_starters = default_order_starters(runtime_);
        std::map<std::string, std::string> overrides;
        for (Endpoint role : {Endpoint::OkxRest, Endpoint::BingxRest, Endpoint::HyperliquidApi})
            overrides[std::string(endpoint_row(role).base)] =
                "http://127.0.0.1:" + std::to_string(server_.port());
        EXPECT_TRUE(set_endpoint_overrides(overrides));
    }
    // The overrides are set for the whole process, not for one app, so they are removed before
    // another test runs.
    ~VenueOrdersEndToEndTest() override { clear_endpoint_overrides(); }

    // A switched-on connection with a connected client of the venue; its caches as the key check
    // leaves them.
    std::shared_ptr<VenueClient> connect_venue(std::uint32_t id, const char* venue, const Credentials& keys) {
        app_.connections.push_back(connection(id, venue, venue));
        auto client = new_connection_client(venue, keys);
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a
        // failure is recorded here and null is returned for the caller to check.
        EXPECT_TRUE(client.has_value()) << venue;
        if (!client) return nullptr;
        app_.trading.connection_clients.insert_or_assign(id, *client);
        return client->venue_client();
    }

    // One contract is 0.01 coin here and the quantity step is 0.01 as well, so a size of 0.03 goes
    // out as 3 contracts.
    std::shared_ptr<VenueClient> connect_okx() {
        auto okx = connect_venue(1, "okx_swap", Credentials{"okx-key", "okx-secret", "okx-pass"});
        okx->caches().set_contract_specs({{"BTC-USDT-SWAP", {0.01, 0}}});
        app_.instruments->replace_venue_rows("okx_swap", {instrument("okx_swap", "BTC-USDT-SWAP", "0.01")});
        return okx;
    }

    // A click on the column's ladder as the frame hands it over.
    void click(std::size_t column_index, OrderIntent intent, double price) {
        // One result per column, lined up by index. The other columns keep empty results, so
        // nothing is done for them.
        std::vector<ColumnUiResult> results(app_.columns.size());
        results[column_index].place_order = {{intent, price}};
        apply_column_results(app_, results);
    }

    // Takes the same way as a click, through the frame's results, where cancel_order_row acts on a
    // row directly.
    void cancel_through_frame(std::size_t column_index, OrderRow order) {
        std::vector<ColumnUiResult> results(app_.columns.size());
        results[column_index].cancel_orders.push_back(std::move(order));
        apply_column_results(app_, results);
    }

    // The tasks run unowned on the runtime; their log lines are the sign that they ended.
    std::vector<std::string> wait_for_lines(std::size_t count) const {
        // The wait ends after ten seconds and returns whatever has been logged, so a missing line
        // shows up as a failed comparison and not as a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app_.log->lines().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<std::string> out;
        // Durations differ from run to run, so a number of milliseconds after ": " or "(" is
        // replaced: "x 0.03: 12 ms (NEW)" becomes "x 0.03: N ms (NEW)".
        for (const std::string& line : logged())
            out.push_back(std::regex_replace(line, std::regex(R"((: |\()\d+ ms)"), "$1N ms"));
        return out;
    }

    // Joins the ids of all rows of the connection with commas. Comparing the result with a single
    // id therefore also fails when the row is missing, which gives an empty text, or doubled,
    // which gives "a,b".
    static std::string order_id_of(const std::vector<OrderRow>& rows, std::uint32_t connection_id) {
        std::string ids;
        for (const OrderRow& row : rows)
            if (row.connection_id == connection_id) ids += (ids.empty() ? "" : ",") + row.order_id;
        return ids;
    }

    // Members are built before the constructor's body runs, which is what lets the body read the
    // port.
    FakeHttpServer server_;
};

// Wraps the rows in the venue's outer envelope, whose code is always "0" here; a refusal is
// expressed by the sCode inside the row.
FakeResponse okx_reply(const std::string& data) {
    return json_reply(200, R"({"code":"0","msg":"","data":)" + data + "}");
}

// The action of a wallet-signed request, or the whole body of any other.
std::string body_of(const RecordedRequest& r, bool action_only) {
    if (!action_only) return r.body;
    // The nonce and the signature lie outside the action and change between runs, so they are left
    // out of the comparison. Boost.JSON keeps the order of members, so the order of keys is still
    // checked.
    return boost::json::serialize(boost::json::parse(r.body).at("action"));
}

// Runs one click for each way of signing: in headers, in the query and with a wallet key. The
// cases share one app and build on each other: case i adds connection and column i while the
// earlier rows, columns and log lines stay. The order of the table therefore matters to the counts
// and indexes below.
TEST_F(VenueOrdersEndToEndTest, AClickSendsOneOrderOfTheVenuesShapeAndTheRowTakesItsId) {
    struct Case {
        const char* name;
        std::uint32_t connection_id;
        const char* venue;
        Credentials keys;
        std::function<void(VenueClient&)> seed;  // what the key check would have cached
        const char* symbol;
        const char* price_step;  // the column's row height, and so its price decimals
        const char* qty_step;
        const char* size_text;
        const char* quantity;  // the size on the quantity step, as the placeholder keeps it
        double price;
        FakeResponse reply;
        // What the venue sees.
        std::string target;
        bool target_is_prefix;
        bool action_only;
        std::string body;
        std::vector<std::string> auth_headers;
        std::vector<std::string> auth_query;
        std::vector<std::string> auth_members;
        // What the trader sees.
        std::string line;
        std::string id;
    };
    const std::vector<Case> cases = {
        {"header-signed",
         1,
         "okx_swap",
         {"okx-key", "okx-secret", "okx-pass"},
         [](VenueClient& c) {
             // The order body gives the size in contracts: 0.03 coin at 0.01 coin each is the "sz"
             // of 3.
             c.caches().set_contract_specs({{"BTC-USDT-SWAP", {0.01, 0}}});
         },
         "BTC-USDT-SWAP",
         "0.1",
         "0.01",
         "0.03",
         "0.03",
         64000.5,
         okx_reply(R"([{"ordId":"312269865356374016","clOrdId":"","sCode":"0","sMsg":""}])"),
         "/api/v5/trade/order",
         false,
         false,
         R"({"instId":"BTC-USDT-SWAP","ordType":"limit","px":"64000.5","side":"buy","sz":"3","tdMode":"cross"})",
         {"OK-ACCESS-KEY", "OK-ACCESS-SIGN", "OK-ACCESS-TIMESTAMP", "OK-ACCESS-PASSPHRASE"},
         {},
         {},
         "BTC-USDT-SWAP BUY 64000.5 x 0.03: N ms (NEW)",
         "312269865356374016"},
        {"query-signed",
         2,
         "bingx_swap",
         {"bingx-key", "bingx-secret", ""},
         [](VenueClient& c) {
             // A contract is one whole coin here, so the size stays 0.01 and is only written out
             // to the four decimals of the 0.0001 step, as 0.0100.
             c.caches().set_contract_specs({{"BTC-USDT", {1.0, 4}}});
         },
         "BTC-USDT",
         "0.1",
         "0.0001",
         "0.01",
         "0.0100",
         64000.5,
         json_reply(
             200,
             R"({"code":0,"msg":"","data":{"order":{"orderId":1809841379603398656,"symbol":"BTC-USDT"}}})"),
         "/openApi/swap/v2/trade/order?symbol=BTC-USDT&side=BUY&positionSide=BOTH&type=LIMIT&price=64000.5&"
         "quantity=0.0100&timeInForce=GTC&timestamp=",
         true,
         false,
         "",
         {"X-BX-APIKEY"},
         {"timestamp", "signature"},
         {},
         "BTC-USDT BUY 64000.5 x 0.0100: N ms (NEW)",
         "1809841379603398656"},
        {"wallet-signed",
         3,
         "hyperliquid",
         {"hl-account", kWallet, ""},
         [](VenueClient& c) {
             // The "a" in the expected body is BTC's first number in this table, 0. ETH has 1, so
             // picking the wrong coin would show up in the body.
             c.caches().set_hl_coins({{"BTC", {0, 3}}, {"ETH", {1, 4}}});
             c.caches().mark_contract_specs_loaded();
         },
         "BTC",
         "1",
         "0.001",
         "0.012",
         "0.012",
         65000.0,
         json_reply(200, R"({"status":"ok","response":{"type":"order","data":)"
                         R"({"statuses":[{"resting":{"oid":77738308}}]}}})"),
         "/exchange",
         false,
         true,
         R"({"grouping":"na","orders":[{"a":0,"b":true,"p":"65000","r":false,"s":"0.012",)"
         R"("t":{"limit":{"tif":"Gtc"}}}],"type":"order"})",
         {},
         {},
         {"nonce", "signature"},
         "BTC BUY 65000 x 0.012: N ms (NEW)",
         "77738308"},
    };
    // The log is not emptied between cases, so the expected lines pile up and each case compares
    // the whole log so far.
    std::vector<std::string> lines;
    // What the ladder shows while the venue is being asked.
    std::mutex seen_mutex;
    // Filled by the server's handler while a request is open and read by the test afterwards,
    // hence the mutex.
    std::vector<OrderRow> seen;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto client = connect_venue(c.connection_id, c.venue, c.keys);
        ASSERT_NE(client, nullptr);
        // The client gets its contract data before the click, because the size in the request is
        // worked out from it.
        c.seed(*client);
        app_.instruments->replace_venue_rows(c.venue, {instrument(c.venue, c.symbol, c.qty_step)});
        add_column(c.connection_id, c.venue, c.symbol, c.price_step).size_text = c.size_text;
        // Copies the order rows before answering, which catches the placeholder while the venue's
        // id is still unknown. The reply is held by reference to the case, which outlives the
        // request.
        server_.set_handler([&, &reply = c.reply](const RecordedRequest&) {
            const std::scoped_lock hold(seen_mutex);
            seen = app_.orders->copy();
            return reply;
        });
        // Remembers the count so that the check below proves one click sent exactly one request.
        const std::size_t before = server_.requests().size();

        click(i, OrderIntent::BuyOpen, c.price);
        lines.push_back(c.line);
        // This wait has to come before the other checks: until the line is logged, the task may
        // still be sending or changing the rows.
        EXPECT_EQ(wait_for_lines(lines.size()), lines);
        const auto requests = server_.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const RecordedRequest& sent = requests.back();
        EXPECT_EQ(sent.method, "POST");
        // The query ends in a timestamp and a signature that differ in each run, so only the fixed
        // front part is compared, and the two names are looked for separately.
        if (c.target_is_prefix) {
            EXPECT_TRUE(sent.target.starts_with(c.target)) << sent.target;
        } else {
            EXPECT_EQ(sent.target, c.target);
        }
        EXPECT_EQ(body_of(sent, c.action_only), c.body);
        for (const std::string& name : c.auth_headers) {
            const auto value = sent.header(name);
            ASSERT_TRUE(value.has_value()) << name;
            EXPECT_FALSE(value->empty()) << name;
        }
        for (const std::string& name : c.auth_query) {
            // The "&" before and the "=" after make the whole parameter name match, not a part of
            // a longer one.
            EXPECT_NE(sent.target.find("&" + name + "="), std::string::npos) << name << " in " << sent.target;
        }
        for (const std::string& name : c.auth_members) {
            EXPECT_TRUE(boost::json::parse(sent.body).as_object().contains(name)) << name;
        }

        {
            const std::scoped_lock hold(seen_mutex);
            // One finished row from each earlier case plus the new placeholder, which is the last
            // one.
            ASSERT_EQ(seen.size(), i + 1);
            EXPECT_TRUE(seen.back().order_id.starts_with("pending-")) << seen.back().order_id;
            EXPECT_EQ(seen.back().qty_text, c.quantity);
            EXPECT_EQ(seen.back().connection_id, c.connection_id);
        }
        // The placeholder took the venue's id; the rows of the other connections kept theirs.
        const std::vector<OrderRow> rows = app_.orders->copy();
        EXPECT_EQ(order_id_of(rows, c.connection_id), c.id);
        for (std::size_t j = 0; j < i; ++j) EXPECT_EQ(order_id_of(rows, cases[j].connection_id), cases[j].id);
        ASSERT_EQ(rows.size(), i + 1);
        EXPECT_EQ(rows.back().symbol, c.symbol);
        EXPECT_EQ(rows.back().side, "BUY");
        EXPECT_EQ(rows.back().price, c.price);
        EXPECT_TRUE(app_.refresh_requested->load());
    }
}

TEST_F(VenueOrdersEndToEndTest, ARefusedPlacementLeavesNoRowAndLogsTheVenuesText) {
    connect_okx();
    add_column(1, "okx_swap", "BTC-USDT-SWAP").size_text = "0.03";
    // The venue refuses with HTTP 200 and an outer code of "0"; only the row's sCode tells that
    // the order failed. The placeholder must go all the same, and the log must carry the code and
    // the text.
    server_.push_response(okx_reply(R"([{"ordId":"","sCode":"51008","sMsg":"Insufficient margin"}])"));
    click(0, OrderIntent::SellOpen, 64000.5);
    EXPECT_EQ(wait_for_lines(1),
              std::vector<std::string>{
                  "BTC-USDT-SWAP SELL 64000.5: ERROR 51008: Insufficient margin (HTTP 200 OK) (N ms)"});
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(
        server_.requests()[0].body,
        R"({"instId":"BTC-USDT-SWAP","ordType":"limit","px":"64000.5","side":"sell","sz":"3","tdMode":"cross"})");
    EXPECT_TRUE(app_.orders->copy().empty());
}

// Sends a close, a cancel that works, a cancel of a placeholder and a cancel that the venue
// refuses. These four actions make three requests, and the order row is still there at the end.
TEST_F(VenueOrdersEndToEndTest, CloseAndCancelGoTheSameRoad) {
    connect_okx();
    add_column(1, "okx_swap", "BTC-USDT-SWAP");
    PositionRow position;
    position.symbol = "BTC-USDT-SWAP";
    // Not a multiple of the 0.01 step: the log line shows it cut down to 0.03, while the request
    // itself names only the instrument and the margin mode.
    position.size = 0.0374;
    position.close_size = 0.0374;
    position.is_long = true;
    position.connection_id = 1;
    app_.positions->append(position);

    server_.push_response(okx_reply(R"([{"instId":"BTC-USDT-SWAP","posSide":"net"}])"));
    close_column_position(app_, 0);
    EXPECT_EQ(wait_for_lines(1), std::vector<std::string>{"BTC-USDT-SWAP закрыть LONG 0.03"});
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].method, "POST");
    EXPECT_EQ(server_.requests()[0].target, "/api/v5/trade/close-position");
    EXPECT_EQ(server_.requests()[0].body, R"({"instId":"BTC-USDT-SWAP","mgnMode":"cross"})");
    EXPECT_TRUE(server_.requests()[0].header("OK-ACCESS-SIGN").has_value());

    OrderRow resting;
    resting.order_id = "312269865356374016";
    resting.symbol = "BTC-USDT-SWAP";
    resting.side = "BUY";
    resting.connection_id = 1;
    // The row is put into the app's list as well, so that the last check can tell whether a cancel
    // removes it.
    app_.orders->append(resting);
    server_.push_response(okx_reply(R"([{"ordId":"312269865356374016","sCode":"0","sMsg":""}])"));
    cancel_through_frame(0, resting);
    EXPECT_EQ(wait_for_lines(2).back(), "BTC-USDT-SWAP cancel 312269865356374016");
    // A placeholder the venue has not confirmed is never sent.
    resting.order_id = "pending-1";
    cancel_through_frame(0, resting);
    // Queued after the placeholder's cancel, which sends nothing, so this reply answers the cancel
    // of order "1" below.
    server_.push_response(okx_reply(R"([{"ordId":"1","sCode":"51400","sMsg":"Order does not exist"}])"));
    resting.order_id = "1";
    // Goes straight to the row's cancel without a frame result, and must end in the same kind of
    // request and log line.
    cancel_order_row(app_, resting);

    EXPECT_EQ(wait_for_lines(3),
              (std::vector<std::string>{
                  "BTC-USDT-SWAP закрыть LONG 0.03", "BTC-USDT-SWAP cancel 312269865356374016",
                  "BTC-USDT-SWAP cancel ERROR: 51400: Order does not exist (HTTP 200 OK)"}));
    const auto requests = server_.requests();
    // The close and the two cancels with real ids; a fourth request would mean that the
    // placeholder had been sent.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, "/api/v5/trade/cancel-order");
    EXPECT_EQ(requests[1].body, R"({"instId":"BTC-USDT-SWAP","ordId":"312269865356374016"})");
    EXPECT_EQ(requests[2].body, R"({"instId":"BTC-USDT-SWAP","ordId":"1"})");
    // The cancelled row stays until the refresh that was asked for brings the venue's list.
    EXPECT_EQ(order_id_of(app_.orders->copy(), 1), "312269865356374016");
    EXPECT_TRUE(app_.refresh_requested->load());
}

}  // namespace
}  // namespace dudovevo
