/*
 * Runs the terminal against fake venues and checks that an account's orders and positions show in
 * the first column and follow a change at the venue. Each test sets up a venue that answers in its
 * own JSON and passes an AccountCase to expect_rows_follow, which stores the keys, starts the
 * session and compares the rows before and after the change. The rows come from the column state
 * as short texts, so all venues share one comparison. The venue is local to the test while the
 * session belongs to the fixture, so each test ends the session before the venue goes.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/json.hpp"
#include "window/fake_account_venue.hpp"
#include "window/fake_okx_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A venue's account as the window test drives it: what the venue lists at first and after a change, and
// the ladder rows of the first column each should give ("id SIDE qty @ price", "LONG|SHORT size @ entry
// leverage").
struct AccountCase {
    // Also the start of the names of the saved pictures.
    const char* exchange;
    const char* symbol;
    std::string api_key;
    std::string api_secret;
    std::function<std::string()> endpoints_json;
    // Takes the orders first and the positions second. Both are plain strings, so swapped
    // arguments would still compile.
    std::function<void(std::string, std::string)> set_account;
    std::function<void()> after_change;  // what makes the terminal look again, besides its rounds
    // JSON arrays with the venue's own field names; the row lists beside them say what the
    // terminal should make of them.
    std::string orders, positions;
    std::vector<std::string> order_rows, position_rows;
    std::string changed_orders, changed_positions;
    std::vector<std::string> changed_order_rows, changed_position_rows;
};

struct LadderRows {
    std::vector<std::string> orders;
    std::vector<std::string> positions;
    // Compares both lists element by element, so row order counts and an extra row is a mismatch.
    bool operator==(const LadderRows&) const = default;
};

// The first column's marked rows in the state the terminal wrote with its last screenshot.
LadderRows first_column_rows(const std::string& state) {
    LadderRows out;
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(state, ec);
    // Unreadable text or a missing column gives empty rows, not a failure, so a poll simply tries
    // again. Each case expects at least one row both before and after its change, so this empty
    // result cannot pass for a match.
    if (ec || !v.is_array() || v.as_array().empty()) return out;
    const boost::json::value& column = v.as_array().front();
    // A missing list leaves its rows empty and does not stop the other list from being read.
    if (const auto* orders = json_member(&column, "orders"); orders != nullptr && orders->is_array()) {
        for (const auto& o : orders->as_array()) {
            // The quantity is taken as text, but the price goes through a number, so expected rows
            // use its short form: 99 for a venue's "99.0".
            out.orders.push_back(json_text(json_member(&o, "id")) + " " + json_text(json_member(&o, "side")) +
                                 " " + json_text(json_member(&o, "qty")) + " @ " +
                                 json_double_text(json_number(json_member(&o, "price"))));
        }
    }
    if (const auto* held = json_member(&column, "positions"); held != nullptr && held->is_array()) {
        for (const auto& p : held->as_array()) {
            // A missing or non-boolean flag reads as SHORT, so a broken long row shows up as a
            // wrong side in the comparison.
            const auto* is_long = json_member(&p, "long");
            // Leverage stays text because it need not be a number: a spot holding has "spot"
            // there.
            out.positions.push_back(
                std::string(is_long != nullptr && is_long->is_bool() && is_long->get_bool() ? "LONG "
                                                                                            : "SHORT ") +
                json_double_text(json_number(json_member(&p, "size"))) + " @ " +
                json_double_text(json_number(json_member(&p, "entry"))) + " " +
                json_text(json_member(&p, "leverage")));
        }
    }
    return out;
}

// Used in failure messages; the brackets show where one row ends and the next begins.
std::string print(const LadderRows& rows) {
    std::string out = "orders:";
    for (const auto& o : rows.orders) out += " [" + o + "]";
    out += " positions:";
    for (const auto& p : rows.positions) out += " [" + p + "]";
    return out;
}

class AccountListsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        // The terminal ends first, so it is not running while its secrets and folder are dealt
        // with. The secrets are cleared under the current id, so a test must set connection_id_
        // before it stores any.
        session_.reset();
        clear_connection_secrets(connection_id_);
        finish_window_test_folder(folder_, HasFailure());
    }

    void expect_rows_follow(const AccountCase& c);

    void save(const std::string& name) {
        // The error is dropped on purpose: a picture that cannot be copied does not fail the test.
        std::error_code ec;
        fs::copy_file(folder_ / "screenshot.png", folder_ / (name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }

    // The tests replace this with ids of their own, 31 to 34, so their stored secrets do not mix.
    std::string connection_id_ = "30";
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

// Plays one case from start to end. A failed ASSERT leaves this function but not the test that
// called it, so the caller still reaches its session_.reset().
void AccountListsWindowTest::expect_rows_follow(const AccountCase& c) {
    // The secrets and the connection must be in place before the session starts. The pass phrase
    // is stored for all venues alike, so a case does not have to say whether its venue uses one.
    ASSERT_TRUE(store_test_secret(connection_secret_account(connection_id_, "api-key"), c.api_key));
    ASSERT_TRUE(store_test_secret(connection_secret_account(connection_id_, "api-secret"), c.api_secret));
    ASSERT_TRUE(
        store_test_secret(connection_secret_account(connection_id_, "api-pass"), "PASS-lists-window"));
    // Set before the terminal starts, so that its first request already finds the rows.
    c.set_account(c.orders, c.positions);
    ASSERT_TRUE(write_test_connection(folder_, c.endpoints_json(), {c.exchange, connection_id_, "lists"}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{c.symbol, "0.1"});
    WindowSession& w = *session_;

    const LadderRows first{c.order_rows, c.position_rows};
    LadderRows shown;
    EXPECT_TRUE(w.settle_until(
        [&] {
            // A new screenshot is needed in each round, or the poll would go on reading the old
            // state. The rows are kept outside the lambda so that a timeout can print the last
            // ones seen.
            w.screenshot();
            shown = first_column_rows(w.columns_state());
            return shown == first;
        },
        15s))
        << print(shown) << "\n"
        << w.log();
    // The ladder paints the resting buy on its row.
    EXPECT_TRUE(w.settle_until([&] { return shows_own_buy(w.screenshot()); })) << w.log();
    save(std::string(c.exchange) + "-first");

    // The change at the venue reaches the ladder within one round of the refresh.
    c.set_account(c.changed_orders, c.changed_positions);
    // An empty std::function throws when called, and the cases that rely on the regular rounds
    // leave it empty.
    if (c.after_change) c.after_change();
    const LadderRows changed{c.changed_order_rows, c.changed_position_rows};
    // The limit is much shorter than the 15 s given to the start, because this wait checks how
    // soon the change arrives as well as what arrives.
    EXPECT_TRUE(w.settle_until(
        [&] {
            w.screenshot();
            shown = first_column_rows(w.columns_state());
            return shown == changed;
        },
        4500ms))
        << print(shown) << "\n"
        << w.log();
    // No case has a buy order after its change, so the mark must be gone. One look is enough, as
    // the rows have already matched.
    EXPECT_FALSE(shows_own_buy(w.screenshot()));
    save(std::string(c.exchange) + "-changed");
    // The rows could match after a failed request and a retry, so the log is searched for errors
    // too.
    const std::string log = w.log();
    EXPECT_EQ(log.find("orders ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("positions ERROR"), std::string::npos) << log;
}

// Sixty levels a side in steps of 0.1 around 100.0 / 100.1, each written by `level` (price, size), joined
// by commas.
std::string levels(bool bids, const std::function<std::string(std::string, std::string)>& level) {
    std::string out;
    for (int i = 0; i < 60; ++i) {
        // Prices are counted in whole tenths, which keeps rounding out of the text. Bids run from
        // 1000, written "100.0", down to 941, "94.1"; asks run from 1001, "100.1", up to 1060,
        // "106.0". The sizes repeat 1 to 5.
        const int steps = bids ? 1000 - i : 1001 + i;
        out +=
            std::string(i ? "," : "") +
            level(std::to_string(steps / 10) + "." + std::to_string(steps % 10), std::to_string(1 + i % 5));
    }
    return out;
}

// Gives a level as a pair of strings, such as ["100.0","1"].
std::string pair_level(std::string price, std::string size) { return "[\"" + price + "\",\"" + size + "\"]"; }

// Being set is what counts; the value is not looked at.
bool secret_service_here() { return std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") != nullptr; }

FakeResponse json_reply(std::string body) { return FakeResponse{.body = std::move(body)}; }

// Order o-1 has 3 with 1 filled, so it shows 2; the market order o-2 gives no row. The net
// position of -2 becomes SHORT 2, its sign turned into the side.
TEST_F(AccountListsWindowTest, OkxSwapRowsReachTheLadderAndFollowTheVenueAfterAnAccountEvent) {
    if (!secret_service_here()) GTEST_SKIP() << "needs scripts/with-secret-service";
    connection_id_ = "31";
    FakeOkxVenue venue;
    // The venue's own stream keeps its rows current: an account event brings the refresh.
    expect_rows_follow(AccountCase{
        .exchange = "okx_swap",
        .symbol = "BTC-USDT-SWAP",
        .api_key = "KEY-lists-okx",
        .api_secret = "SECRET-lists-okx",
        .endpoints_json = [&] { return venue.endpoints_json(); },
        .set_account = [&](std::string o, std::string p) { venue.set_account(std::move(o), std::move(p)); },
        .after_change =
            [&] {
                // The event tells of the cancelled order and carries no position, yet the case
                // also expects SHORT 2 to become SHORT 1. The venue's lists are changed before
                // this is sent, so a refresh it causes reads the new ones.
                venue.push_private(R"({"arg":{"channel":"orders","instType":"SWAP","uid":"1"},"data":[{)"
                                   R"("instId":"BTC-USDT-SWAP","ordId":"o-1","state":"canceled"}]})");
            },
        .orders = R"([{"ordId":"o-1","instId":"BTC-USDT-SWAP","ordType":"limit","side":"buy","px":"99.5",)"
                  R"("sz":"3","accFillSz":"1"},{"ordId":"o-2","instId":"BTC-USDT-SWAP","ordType":"market",)"
                  R"("side":"buy","px":"","sz":"1","accFillSz":"0"}])",
        .positions = R"([{"instId":"BTC-USDT-SWAP","posSide":"net","pos":"-2","avgPx":"100.5","liqPx":"150",)"
                     R"("lever":"10"}])",
        .order_rows = {"o-1 BUY 2 @ 99.5"},
        .position_rows = {"SHORT 2 @ 100.5 10"},
        .changed_orders = "[]",
        .changed_positions = R"([{"instId":"BTC-USDT-SWAP","posSide":"net","pos":"-1","avgPx":"100.5",)"
                             R"("liqPx":"150","lever":"10"}])",
        .changed_order_rows = {},
        .changed_position_rows = {"SHORT 1 @ 100.5 10"},
    });
    // The terminal must stop while the venue, a local of this test, still exists.
    session_.reset();
}

// The result is inserted as it stands, so it must be a complete JSON value.
FakeResponse xt_reply(const std::string& result) {
    return json_reply(R"({"returnCode":0,"msgInfo":"success","error":null,"result":)" + result + "}");
}

// The first order shows 5 - 1 = 4 left. After the change a sell takes its place and the position
// is gone, so the test covers a row replaced and a row removed.
TEST_F(AccountListsWindowTest, XtUsdtRowsReachTheLadderAndFollowTheVenueWithinARound) {
    if (!secret_service_here()) GTEST_SKIP() << "needs scripts/with-secret-service";
    connection_id_ = "32";
    // The first function answers requests from the current lists; the second gives the text for a
    // stream, chosen by its target.
    FakeAccountVenue venue(
        {Endpoint::XtFuturesRest}, {Endpoint::XtFuturesStream},
        [](const RecordedRequest& r, const AccountLists& lists) {
            // Matching by prefix lets a query string follow the path. Orders are wrapped in
            // "items", while positions are the bare result.
            if (r.target.starts_with("/future/trade/v1/order/list"))
                return xt_reply(R"({"items":)" + lists.orders + "}");
            if (r.target.starts_with("/future/user/v1/position/list")) return xt_reply(lists.positions);
            return xt_reply("{}");
        },
        [](std::string_view target) -> std::optional<std::string> {
            // No text for other streams, so the order book goes to the market stream alone.
            if (target.find("/ws/market") == std::string_view::npos) return std::nullopt;
            return R"({"topic":"depth","event":"depth@btc_usdt,50","data":{"s":"btc_usdt",)"
                   R"("b":[)" +
                   levels(true, pair_level) + R"(],"a":[)" + levels(false, pair_level) + "]}}";
        });
    expect_rows_follow(AccountCase{
        .exchange = "xt_usdt",
        .symbol = "btc_usdt",
        .api_key = "KEY-lists-xt",
        .api_secret = "SECRET-lists-xt",
        .endpoints_json = [&] { return venue.endpoints_json(); },
        .set_account = [&](std::string o, std::string p) { venue.set_account(std::move(o), std::move(p)); },
        .after_change = {},
        .orders = R"([{"orderId":"x-1","symbol":"btc_usdt","orderType":"LIMIT","orderSide":"BUY",)"
                  R"("price":"99.5","origQty":"5","executedQty":"1"}])",
        .positions = R"([{"symbol":"btc_usdt","positionSide":"LONG","positionSize":"4","entryPrice":"99",)"
                     R"("liquidationPrice":"50","leverage":"20"}])",
        .order_rows = {"x-1 BUY 4 @ 99.5"},
        .position_rows = {"LONG 4 @ 99 20"},
        .changed_orders = R"([{"orderId":"x-2","symbol":"btc_usdt","orderType":"LIMIT","orderSide":"SELL",)"
                          R"("price":"101","origQty":"2","executedQty":"0"}])",
        .changed_positions = "[]",
        .changed_order_rows = {"x-2 SELL 2 @ 101"},
        .changed_position_rows = {},
    });
    session_.reset();
}

// The size is taken as sent, with no filled part to subtract. Order 78 belongs to another coin,
// "@107", and must not appear in the BTC column. The sign of "szi" gives the side: -0.5 is SHORT
// 0.5, then 0.25 is LONG 0.25.
TEST_F(AccountListsWindowTest, HyperliquidRowsReachTheLadderAndFollowTheVenueWithinARound) {
    if (!secret_service_here()) GTEST_SKIP() << "needs scripts/with-secret-service";
    connection_id_ = "33";
    // Goes in as the API key: this venue knows an account by its address.
    const std::string wallet = "0xAbCdEf0123456789aBcDeF0123456789AbCdEf01";
    FakeAccountVenue venue(
        {Endpoint::HyperliquidApi}, {Endpoint::HyperliquidStream, Endpoint::HyperliquidPrivateStream},
        [](const RecordedRequest& r, const AccountLists& lists) {
            boost::system::error_code ec;
            const boost::json::value body = boost::json::parse(r.body, ec);
            // The kind of request is named in the body, so the answer is chosen by "type" and not
            // by the path.
            const std::string type = json_text(json_member(&body, "type"));
            const std::string universe = R"({"universe":[{"name":"BTC","szDecimals":5}]})";
            if (type == "openOrders") return json_reply(lists.orders);
            if (type == "clearinghouseState")
                return json_reply(R"({"assetPositions":)" + lists.positions +
                                  R"(,"marginSummary":{"accountValue":"1000"}})");
            if (type == "meta") return json_reply(universe);
            // The second list holds one context per coin of the universe, so one coin needs one
            // empty object.
            if (type == "metaAndAssetCtxs") return json_reply("[" + universe + ",[{}]]");
            return json_reply("{}");
        },
        [](std::string_view target) -> std::optional<std::string> {
            if (target.find("/ws") == std::string_view::npos) return std::nullopt;
            // Levels are objects here, not pairs, so this test brings its own writer for levels().
            const auto level = [](std::string price, std::string size) {
                return R"({"px":")" + price + R"(","sz":")" + size + R"(","n":1})";
            };
            return R"({"channel":"l2Book","data":{"coin":"BTC","time":1,"levels":[[)" + levels(true, level) +
                   "],[" + levels(false, level) + "]]}}";
        });
    expect_rows_follow(AccountCase{
        .exchange = "hyperliquid",
        .symbol = "BTC",
        .api_key = wallet,
        .api_secret = "0x" + std::string(64, '7'),
        .endpoints_json = [&] { return venue.endpoints_json(); },
        .set_account = [&](std::string o, std::string p) { venue.set_account(std::move(o), std::move(p)); },
        .after_change = {},
        .orders = R"([{"coin":"BTC","oid":77,"side":"B","limitPx":"99.0","sz":"0.5"},)"
                  R"({"coin":"@107","oid":78,"side":"A","limitPx":"2","sz":"1"}])",
        .positions = R"([{"type":"oneWay","position":{"coin":"BTC","szi":"-0.5","entryPx":"100",)"
                     R"("liquidationPx":"200","leverage":{"type":"cross","value":5}}}])",
        .order_rows = {"77 BUY 0.5 @ 99"},
        .position_rows = {"SHORT 0.5 @ 100 5"},
        .changed_orders = "[]",
        .changed_positions = R"([{"type":"oneWay","position":{"coin":"BTC","szi":"0.25","entryPx":"101",)"
                             R"("liquidationPx":"20","leverage":{"type":"cross","value":5}}}])",
        .changed_order_rows = {},
        .changed_position_rows = {"LONG 0.25 @ 101 5"},
    });
    session_.reset();
}

// The order shows 0.2 - 0.05 = 0.15. The holding counts free and locked together, 0.3 + 0.2 = 0.5,
// and the USDT balance gives no row.
TEST_F(AccountListsWindowTest, BinanceSpotOrdersAndTheHoldingReachTheLadderAndFollowTheVenue) {
    if (!secret_service_here()) GTEST_SKIP() << "needs scripts/with-secret-service";
    connection_id_ = "34";
    // The holding's "positions" are the account's balances; its entry is the price of the buys.
    FakeAccountVenue venue(
        {Endpoint::BinanceSpotRest}, {Endpoint::BinanceSpotStream},
        [](const RecordedRequest& r, const AccountLists& lists) {
            if (r.target.starts_with("/api/v3/openOrders")) return json_reply(lists.orders);
            if (r.target.starts_with("/api/v3/account"))
                return json_reply(R"({"balances":)" + lists.positions + "}");
            // The single buy at 95 sets the entry, which stays at 95 when the balance falls to
            // 0.1.
            if (r.target.starts_with("/api/v3/myTrades"))
                return json_reply(R"([{"price":"95","qty":"1","isBuyer":true,"time":1}])");
            // Uses this machine's clock, so the terminal finds next to no difference from its own
            // time.
            if (r.target.starts_with("/api/v3/time"))
                return json_reply(R"({"serverTime":)" + std::to_string(now_ms()) + "}");
            if (r.target.starts_with("/api/v3/exchangeInfo")) return json_reply(R"({"symbols":[]})");
            // The snapshot ends at update 7 and the stream's update starts at 8, so the two join
            // without a gap.
            if (r.target.starts_with("/api/v3/depth"))
                return json_reply(R"({"lastUpdateId":7,"bids":[)" + levels(true, pair_level) +
                                  R"(],"asks":[)" + levels(false, pair_level) + "]}");
            return json_reply("{}");
        },
        // The snapshot counts from the first update on.
        [](std::string_view target) -> std::optional<std::string> {
            if (target.find("@depth") == std::string_view::npos) return std::nullopt;
            // Sets the best bid to the size it already has in the snapshot, so the book stays the
            // same.
            return std::string(R"({"data":{"e":"depthUpdate","U":8,"u":9,"b":[["100.0","1"]],"a":[]}})");
        });
    expect_rows_follow(AccountCase{
        .exchange = "binance_spot",
        .symbol = "BTCUSDT",
        .api_key = "KEY-lists-binance-spot",
        .api_secret = "SECRET-lists-binance-spot",
        .endpoints_json = [&] { return venue.endpoints_json(); },
        .set_account = [&](std::string o, std::string p) { venue.set_account(std::move(o), std::move(p)); },
        .after_change = {},
        .orders = R"([{"orderId":9001,"symbol":"BTCUSDT","side":"BUY","type":"LIMIT","price":"98.5",)"
                  R"("origQty":"0.2","executedQty":"0.05"}])",
        .positions =
            R"([{"asset":"BTC","free":"0.3","locked":"0.2"},{"asset":"USDT","free":"50","locked":"0"}])",
        .order_rows = {"9001 BUY 0.15 @ 98.5"},
        .position_rows = {"LONG 0.5 @ 95 spot"},
        .changed_orders = "[]",
        .changed_positions = R"([{"asset":"BTC","free":"0.1","locked":"0"}])",
        .changed_order_rows = {},
        .changed_position_rows = {"LONG 0.1 @ 95 spot"},
    });
    session_.reset();
}

}  // namespace
}  // namespace dudovevo
