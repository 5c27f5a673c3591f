/*
 * Runs account refreshes against a loopback HTTP server and checks the requests sent, the rows
 * left in the shared lists and the log lines. The fixture redirects the REST hosts, pins the clock
 * so that signatures are fixed, and seeds rows of a second connection. A test sets the server's
 * answers, then starts a generation for the connection and runs a refresh with it. Rows are read
 * back by connection id. The generation decides which of two overlapping refreshes may write, so
 * it has to be taken before the refresh is made.
 */
#include "trading/refresh_task.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/task.hpp"
#include "support/every_rest_host.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "trading/account_fetch.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

std::int64_t pinned_clock() { return 1700000000000; }

// The connection being refreshed, and a bystander whose rows must stay as they are.
constexpr std::uint32_t kConnection = 7;
constexpr std::uint32_t kOther = 3;

FakeResponse json_reply(std::string body, int status = 200) {
    return FakeResponse{
        .status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

// The list text is pasted between the brackets as it is, so it holds zero or more JSON objects
// joined by commas. An empty cursor tells the client that no page follows.
std::string bybit_result(const std::string& list, const std::string& cursor = "") {
    return R"({"retCode":0,"retMsg":"OK","result":{"list":[)" + list + R"(],"nextPageCursor":")" + cursor +
           R"("}})";
}

// Only the id varies: 4 gives "o4". With nothing executed, the whole quantity of 1 is still open.
std::string bybit_order(int n) {
    return R"({"orderId":"o)" + std::to_string(n) +
           R"(","symbol":"BTCUSDT","side":"Buy","orderType":"Limit","price":"100","qty":"1","cumExecQty":"0"})";
}

// `count` Bybit orders from `first` on, joined as list elements.
std::string bybit_orders(int first, int count) {
    std::string list;
    // The comma goes before each element but the first. From 100 with a count of 50, the ids run
    // from o100 to o149.
    for (int n = first; n < first + count; ++n) list += (list.empty() ? "" : ",") + bybit_order(n);
    return list;
}

// Without a question mark find returns npos, and substr then keeps the whole target.
std::string path_of(const std::string& target) { return target.substr(0, target.find('?')); }

// Every REST host points at one loopback venue; the wall clock is pinned so that the signatures are
// known in advance.
class RefreshTaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_wall_clock(pinned_clock);
        // The server is a member, so it exists and has its port before SetUp runs.
        ASSERT_TRUE(point_every_rest_host_at("http://127.0.0.1:" + std::to_string(server_.port())));
        // Rows of another connection that no refresh of ours may touch.
        lists_.orders->append(new_order_row(kOther, "x1", "ETHUSDT", false, 2000.5, 1.5));
        lists_.positions->append(PositionRow{"ETHUSDT", "5", 1.0, 1.0, 1900.0, 0.0, kOther, true});
    }
    // The clock and the endpoint overrides are set through free functions and do not end with the
    // fixture, so they are undone here to keep them from later tests.
    void TearDown() override {
        set_wall_clock(nullptr);
        clear_endpoint_overrides();
    }

    // A function that returns a value cannot use ASSERT, so a failed creation is recorded as a
    // test failure and a client around a null pointer is returned to satisfy the return type.
    ConnectionClient client(const char* venue_id) {
        auto made = new_connection_client(venue_id, Credentials{"api-key", "api-secret", ""});
        EXPECT_TRUE(made) << venue_id;
        return made ? *made : ConnectionClient(std::shared_ptr<BinanceClient>());
    }

    // Answers by path, from a table the test fills.
    void answer(std::map<std::string, FakeResponse> by_path) {
        // The table moves into the handler, which is called after this method has returned. A path
        // missing from the table gets a 404, which tests below use to make one of the two lists
        // fail.
        server_.set_handler([by_path = std::move(by_path)](const RecordedRequest& r) {
            const auto it = by_path.find(path_of(r.target));
            return it != by_path.end() ? it->second : json_reply("no such path", 404);
        });
    }

    void refresh(const char* venue_id) {
        // Each refresh needs a generation of its own. Results that come in under an older one are
        // dropped, as the late answer test shows.
        const std::uint64_t generation = lists_.generations->start(kConnection);
        run_until_complete(runtime_, "refresh",
                           refresh_connection(client(venue_id), kConnection, lists_, generation));
    }

    // Cuts each line after its first "] ", so that cases can compare the message without the
    // prefix in front of it.
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (const std::string& line : lists_.log->lines()) texts.push_back(line.substr(line.find("] ") + 2));
        return texts;
    }

    // Keeps the order of the list, so comparing the result also checks where rows stand relative
    // to each other.
    std::vector<OrderRow> orders_of(std::uint32_t connection) const {
        std::vector<OrderRow> out;
        for (const OrderRow& r : lists_.orders->copy())
            if (r.connection_id == connection) out.push_back(r);
        return out;
    }
    std::vector<PositionRow> positions_of(std::uint32_t connection) const {
        std::vector<PositionRow> out;
        for (const PositionRow& r : lists_.positions->copy())
            if (r.connection_id == connection) out.push_back(r);
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the temporary home exists
    // before the server and the runtime do and goes away after them.
    TempHome home_;
    FakeHttpServer server_;
    Runtime runtime_{2};
    // Refreshes write to these through shared pointers, so the tests see the results in the same
    // objects. The log alone can be swapped for a fresh one between cases.
    RefreshLists lists_{std::make_shared<OrderList>(), std::make_shared<PositionList>(),
                        std::make_shared<LogBuffer>(), std::make_shared<RefreshGenerations>()};
};

// The cases share one set of lists, so an exact match on a case's rows also proves that those of
// the case before were replaced.
TEST_F(RefreshTaskTest, EachClientSignsItsTwoRequests) {
    // One query string serves both paths, because the signature covers the query and not the path.
    const std::string binance_query =
        "?timestamp=1700000000000&recvWindow=5000&signature="
        "b825011f7e6d342cb3d3e3bb794a6d29ed700e081d8b845aad51da26e88cab42";
    struct Case {
        const char* venue_id;
        // Targets and headers stand in ascending order of target, to match the sort applied to the
        // recorded requests.
        std::vector<std::string> targets;
        std::vector<HeaderList> headers;
        OrderRow order;
        PositionRow position;
    };
    // Bybit signs the query together with the timestamp, the key and the receive window, so two
    // requests made at the same pinned time still carry different signatures.
    const auto bybit_headers = [](const char* sign) {
        return HeaderList{{"X-BAPI-API-KEY", "api-key"},
                          {"X-BAPI-TIMESTAMP", "1700000000000"},
                          {"X-BAPI-RECV-WINDOW", "5000"},
                          {"X-BAPI-SIGN", sign}};
    };
    const HeaderList binance_headers = {{"X-MBX-APIKEY", "api-key"}};
    // Expected rows follow from the replies below. A Binance order of 0.010 with 0.004 executed
    // has 0.006 left, and a position amount of -0.500 becomes a size of 0.5 that is not long. The
    // ETHUSDT position of 0.000 gives no row.
    const Case cases[] = {
        {"binance_usdm",
         {"/fapi/v1/openOrders" + binance_query, "/fapi/v2/positionRisk" + binance_query},
         {binance_headers, binance_headers},
         {"11", "BTCUSDT", "BUY", "0.006", 50000.5, kConnection},
         {"BTCUSDT", "20", 0.5, 0.5, 60000.0, 0.0, kConnection, false}},
        {"aster_usdm",
         {"/fapi/v1/openOrders" + binance_query, "/fapi/v2/positionRisk" + binance_query},
         {binance_headers, binance_headers},
         {"11", "BTCUSDT", "BUY", "0.006", 50000.5, kConnection},
         {"BTCUSDT", "20", 0.5, 0.5, 60000.0, 0.0, kConnection, false}},
        {"bybit_linear",
         {"/v5/order/realtime?category=linear&settleCoin=USDT&limit=50",
          "/v5/position/list?category=linear&settleCoin=USDT&limit=200"},
         {bybit_headers("7264bc7d272b3441114317af3b71d62a4c28d659bad013b0522d600411143080"),
          bybit_headers("85e5df35f73fdb9219e9bac97fd25b17cb73735956ba3056560ca7103e9413ac")},
         {"o1", "BTCUSDT", "BUY", "1", 100.0, kConnection},
         {"BTCUSDT", "10", 2.0, 2.0, 3000.0, 0.0, kConnection, true}},
    };
    // One table serves the three cases: the Binance and Aster clients ask the same paths, and the
    // Bybit paths do not collide with them.
    answer({
        {"/fapi/v1/openOrders",
         json_reply(R"([{"orderId":11,"symbol":"BTCUSDT","side":"BUY","price":"50000.5","origQty":"0.010",
                         "executedQty":"0.004"}])")},
        {"/fapi/v2/positionRisk",
         json_reply(R"([{"symbol":"BTCUSDT","positionAmt":"-0.500","entryPrice":"60000","leverage":"20"},
                        {"symbol":"ETHUSDT","positionAmt":"0.000"}])")},
        {"/v5/order/realtime", json_reply(bybit_result(bybit_order(1)))},
        {"/v5/position/list",
         json_reply(bybit_result(R"({"symbol":"BTCUSDT","side":"Buy","size":"2","entryPrice":"3000",
                                     "leverage":"10"})"))},
    });
    // The server keeps its requests across cases, so this marks where the current case's two
    // begin.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue_id);
        refresh(c.venue_id);
        std::vector<RecordedRequest> got = server_.requests();
        ASSERT_EQ(got.size(), seen + 2);
        got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(seen));
        seen += 2;
        // Sorted so that the check does not depend on which of the two requests arrives first.
        std::sort(got.begin(), got.end(),
                  [](const RecordedRequest& a, const RecordedRequest& b) { return a.target < b.target; });
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].method, "GET");
            EXPECT_EQ(got[i].target, c.targets[i]);
            EXPECT_EQ(got[i].body, "");
            // Only the listed headers are compared; others may be sent as well.
            for (const auto& [name, value] : c.headers[i]) EXPECT_EQ(got[i].header(name), value) << name;
        }
        EXPECT_EQ(orders_of(kConnection), std::vector<OrderRow>{c.order});
        EXPECT_EQ(positions_of(kConnection), std::vector<PositionRow>{c.position});
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(RefreshTaskTest, BybitFollowsTheCursorUpToTwentyPages) {
    struct Case {
        const char* name;
        int pages_offered;  // full pages of 50, each naming a next one, then one of 10
        std::size_t requests;
        std::size_t rows;
        std::vector<std::string> lines;
    };
    // One full page and the short one give 50 + 10 = 60 rows in 2 requests. With 25 full pages on
    // offer, the fetch stops after 20 requests, keeps its 20 * 50 = 1000 rows and logs that the
    // list is incomplete.
    const Case cases[] = {
        {"two pages", 1, 2, 60, {}},
        {"cut at the bound", 25, 20, 1000, {"Bybit orders: список неполный (1000 строк)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> order_pages{0};
        server_.set_handler([&](const RecordedRequest& r) {
            // The position request is answered with an empty list and does not advance the page
            // counter.
            if (path_of(r.target) == "/v5/position/list") return json_reply(bybit_result(""));
            // Pages count from 1 and their ids start at page * 100, so page 1 holds o100 to o149
            // and names "page-2", while page 2 starts at o200. No id repeats, so the row count
            // measures the pages read.
            const int page = ++order_pages;
            if (page <= c.pages_offered)
                return json_reply(
                    bybit_result(bybit_orders(page * 100, 50), "page-" + std::to_string(page + 1)));
            return json_reply(bybit_result(bybit_orders(page * 100, 10)));
        });
        const std::size_t before = server_.requests().size();
        // The whole log is compared below, so each case starts with an empty one.
        lists_.log = std::make_shared<LogBuffer>();
        refresh("bybit_linear");
        std::vector<RecordedRequest> order_requests;
        const std::vector<RecordedRequest> got = server_.requests();
        // Skips requests of earlier cases and the position request of this one.
        for (std::size_t i = before; i < got.size(); ++i)
            if (path_of(got[i].target) == "/v5/order/realtime") order_requests.push_back(got[i]);
        ASSERT_EQ(order_requests.size(), c.requests);
        // Pages follow one another, so their order is the order asked.
        EXPECT_EQ(order_requests[1].target,
                  "/v5/order/realtime?category=linear&settleCoin=USDT&limit=50&cursor=page-2");
        // The cursor is part of the signed query, so the second page needs a signature of its own.
        EXPECT_EQ(order_requests[1].header("X-BAPI-SIGN"),
                  "7a5671cc80e47a5bef23525cfd0656cbe8b22261ddb6deb9949805881df53152");
        EXPECT_EQ(orders_of(kConnection).size(), c.rows);
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(RefreshTaskTest, AFailedListKeepsItsRowsAndLogsOnce) {
    // A row under such an id outlives even a successful refresh: in the first case the empty order
    // list removes old-1 but leaves this row in place.
    const std::string placeholder = "pending-1700000000000";
    struct Case {
        const char* name;
        const char* venue_id;
        std::map<std::string, FakeResponse> replies;
        std::vector<std::string> order_ids;  // of our connection, afterwards
        std::size_t positions;               // of our connection, afterwards
        std::string line_head;               // the one log line starts so
    };
    // In each case one list fails and the other succeeds with an empty reply. The failed list
    // keeps its rows, while the good one drops what the venue no longer reports: old-1 in the
    // first case, the position in the other two. A 200 status is not enough, since the body must
    // also have the expected shape.
    const Case cases[] = {
        {"positions HTTP 500",
         "bybit_linear",
         {{"/v5/order/realtime", json_reply(bybit_result(""))},
          {"/v5/position/list", json_reply("oops", 500)}},
         {placeholder},
         1,
         "Bybit positions ERROR: "},
        {"HTML orders body",
         "binance_usdm",
         {{"/fapi/v1/openOrders", FakeResponse{.status = 200, .body = "<html>busy</html>"}},
          {"/fapi/v2/positionRisk", json_reply("[]")}},
         {placeholder, "old-1"},
         0,
         "Binance orders ERROR: unexpected reply"},
        {"Bybit result without a list",
         "bybit_linear",
         {{"/v5/order/realtime", json_reply(R"({"retCode":0,"retMsg":"OK","result":{}})")},
          {"/v5/position/list", json_reply(bybit_result(""))}},
         {placeholder, "old-1"},
         0,
         "Bybit orders ERROR: unexpected reply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the last case left for our connection, and only that, so the bystander's
        // rows stay at the front of the list.
        lists_.orders->with_rows([](std::vector<OrderRow>& rows) {
            std::erase_if(rows, [](const OrderRow& r) { return r.connection_id == kConnection; });
        });
        lists_.positions->with_rows([](std::vector<PositionRow>& rows) {
            std::erase_if(rows, [](const PositionRow& r) { return r.connection_id == kConnection; });
        });
        lists_.orders->append(new_order_row(kConnection, placeholder, "BTCUSDT", true, 100.0, 1.0));
        lists_.orders->append(new_order_row(kConnection, "old-1", "BTCUSDT", false, 101.0, 1.0));
        lists_.positions->append(PositionRow{"BTCUSDT", "10", 1.0, 1.0, 100.0, 0.0, kConnection, true});
        // Taken just before the refresh, to compare with the same rows after it.
        const std::vector<OrderRow> other_orders = orders_of(kOther);
        const std::vector<PositionRow> other_positions = positions_of(kOther);
        lists_.log = std::make_shared<LogBuffer>();
        answer(c.replies);

        refresh(c.venue_id);
        std::vector<std::string> ids;
        for (const OrderRow& r : orders_of(kConnection)) ids.push_back(r.order_id);
        // Also checks the order: the placeholder was appended before old-1 and stays ahead of it.
        EXPECT_EQ(ids, c.order_ids);
        EXPECT_EQ(positions_of(kConnection).size(), c.positions);
        const std::vector<std::string> logged = lines();
        // Exactly one line, so the list that succeeded logged nothing. The assertion also guards
        // the index that follows.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].starts_with(c.line_head)) << logged[0];
        // The other connection's rows are untouched and still come first.
        EXPECT_EQ(orders_of(kOther), other_orders);
        EXPECT_EQ(positions_of(kOther), other_positions);
        EXPECT_EQ(lists_.orders->copy().front().connection_id, kOther);
    }
}

TEST_F(RefreshTaskTest, AVenueOrderListFollowsTheVenueAndKeepsItsRowsOnAnUnreadableReply) {
    const std::string placeholder = "pending-1700000000000";
    struct Case {
        const char* name;
        const char* orders_reply;
        std::vector<std::string> order_ids;  // of our connection, afterwards
        const char* orders_line;             // the orders line of the log, empty for none
    };
    // In the first case n1 takes the place of old-1 and the placeholder stays. In the second, data
    // is an object where an array belongs; that counts as unreadable and not as an empty list, so
    // old-1 stays too.
    const Case cases[] = {
        {"rows replaced",
         R"({"code":"0","data":[{"ordType":"limit","ordId":"n1","instId":"BTC-USDT-SWAP","side":"buy",)"
         R"("px":"100","sz":"1","accFillSz":"0"}]})",
         {placeholder, "n1"},
         ""},
        {"rows where a list belongs",
         R"({"code":"0","data":{"ordId":"n1"}})",
         {placeholder, "old-1"},
         "OKX orders ERROR: unexpected reply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lists_.orders->with_rows([](std::vector<OrderRow>& rows) {
            std::erase_if(rows, [](const OrderRow& r) { return r.connection_id == kConnection; });
        });
        lists_.orders->append(new_order_row(kConnection, placeholder, "BTCUSDT", true, 100.0, 1.0));
        lists_.orders->append(new_order_row(kConnection, "old-1", "BTCUSDT", false, 101.0, 1.0));
        lists_.log = std::make_shared<LogBuffer>();
        // Only the orders path is answered, so a position request gets the 404. This is why the
        // log is filtered for order lines before it is compared.
        answer({{"/api/v5/trade/orders-pending", json_reply(c.orders_reply)}});

        refresh("okx_swap");
        std::vector<std::string> ids;
        for (const OrderRow& r : orders_of(kConnection)) ids.push_back(r.order_id);
        EXPECT_EQ(ids, c.order_ids);
        std::vector<std::string> orders_lines;
        for (const std::string& line : lines()) {
            if (line.starts_with("OKX orders")) orders_lines.push_back(line);
        }
        // An empty text stands for no line at all, which is not the same as a vector holding one
        // empty line.
        EXPECT_EQ(orders_lines, std::string_view(c.orders_line).empty()
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.orders_line});
    }
}

TEST_F(RefreshTaskTest, ALateAnswerChangesNeitherList) {
    std::atomic<int> seen{0};
    server_.set_handler([&](const RecordedRequest& r) {
        // The first refresh's two answers are held; the second's come at once.
        const bool first = ++seen <= 2;
        const std::string id = first ? "1" : "2";
        // The id serves as order id and as position amount, so a surviving row tells which refresh
        // wrote it.
        FakeResponse reply =
            path_of(r.target) == "/fapi/v1/openOrders"
                ? json_reply(R"([{"orderId":)" + id + R"(,"symbol":"BTCUSDT","side":"BUY","price":"1"}])")
                : json_reply(R"([{"symbol":"BTCUSDT","positionAmt":")" + id + R"("}])");
        // Long enough for the newer refresh to finish first, so the held answers reach lists that
        // are already up to date.
        if (first) reply.delay = 400ms;
        return reply;
    });
    const ConnectionClient binance = client("binance_usdm");
    // Both generations are taken before either refresh runs, so the older one is out of date from
    // the start. It still sends its requests, which makes 4 in all.
    const std::uint64_t older = lists_.generations->start(kConnection);
    const std::uint64_t newer = lists_.generations->start(kConnection);
    // An awaitable does not start until it is awaited, so nothing is sent yet.
    auto late = refresh_connection(binance, kConnection, lists_, older);
    // The lambda captures by reference, which holds because the test blocks in run_until_complete
    // until this coroutine has ended.
    auto prompt = [&]() -> boost::asio::awaitable<void> {
        // Asked after the first refresh's requests are out.
        while (server_.requests().size() < 2) {
            // Waiting on a timer suspends the coroutine and frees the runtime's thread for the
            // first refresh.
            boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor, 5ms);
            co_await pause.async_wait(boost::asio::use_awaitable);
        }
        co_await refresh_connection(binance, kConnection, lists_, newer);
    };
    auto both = [&](boost::asio::awaitable<void> a,
                    boost::asio::awaitable<void> b) -> boost::asio::awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        // The && operator runs the two side by side and completes when both are done, so the late
        // answers have been handled before the lists are checked.
        co_await (std::move(a) && std::move(b));
    };
    run_until_complete(runtime_, "two refreshes", both(std::move(late), prompt()));

    ASSERT_EQ(server_.requests().size(), 4u);
    const std::vector<OrderRow> orders = orders_of(kConnection);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].order_id, "2");
    const std::vector<PositionRow> positions = positions_of(kConnection);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].size, 2.0);
    // Dropping a late answer is not an error, so it leaves no line.
    EXPECT_TRUE(lines().empty());
}

TEST_F(RefreshTaskTest, ColumnSymbolsReachTheClientsThatAskPerSymbol) {
    const ConnectionClient venue = client("phemex_usdt");
    const ConnectionClient spot = client("kraken_spot");
    // The empty symbol must be ignored and the repeated one kept once, so four calls leave two
    // symbols.
    for (const char* symbol : {"BTCUSDT", "", "BTCUSDT", "ETHUSDT"}) {
        note_traded_symbol(venue, symbol);
        note_traded_symbol(spot, symbol);
        // Nothing is checked for this client; the call only has to return.
        note_traded_symbol(client("binance_usdm"), symbol);
    }
    using Symbols = std::set<std::string, std::less<>>;
    // The same call ends in different places: the generic client keeps the symbols in its caches,
    // the spot client with its pairs.
    EXPECT_EQ(venue.venue_client()->caches().order_symbols(), (Symbols{"BTCUSDT", "ETHUSDT"}));
    EXPECT_EQ(spot.spot()->pairs.traded_symbols(), (Symbols{"BTCUSDT", "ETHUSDT"}));
}

TEST_F(RefreshTaskTest, AGenericVenuePositionReplyItCannotReadKeepsTheRows) {
    lists_.positions->append(PositionRow{"BTCUSDT", "10", 1.0, 1.0, 100.0, 0.0, kConnection, true});
    // The result is an object around the list and not the list itself. Read as an empty list it
    // would wipe the row, so it has to count as a failure.
    answer({{"/future/user/v1/position/list", json_reply(R"({"returnCode":0,"result":{"items":[]}})")}});

    refresh("xt_usdt");
    const std::vector<PositionRow> kept = positions_of(kConnection);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].symbol, "BTCUSDT");
    const std::vector<std::string> logged = lines();
    // The orders path has no answer here and may log a line of its own, so the position line is
    // searched for instead of being expected alone.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.ends_with(" positions ERROR: unexpected reply");
    }));

    // A reply it can read replaces them.
    answer({{"/future/user/v1/position/list",
             json_reply(R"({"returnCode":0,"result":[{"symbol":"ETHUSDT","positionSide":"SHORT",)"
                        R"("positionSize":"2","entryPrice":"50","leverage":3}]})")}});
    // The same connection now gets a readable reply, so BTCUSDT goes and ETHUSDT takes its place;
    // the SHORT side makes it a row that is not long.
    refresh("xt_usdt");
    const std::vector<PositionRow> read = positions_of(kConnection);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].symbol, "ETHUSDT");
    EXPECT_FALSE(read[0].is_long);
}

}  // namespace
}  // namespace dudovevo

namespace dudovevo {
namespace {

TEST_F(RefreshTaskTest, BinanceAndBybitSpotClientsReadTheirOwnOrderLists) {
    answer({
        {"/api/v3/openOrders",
         json_reply(
             R"([{"orderId":21,"symbol":"BTCUSDT","side":"SELL","type":"LIMIT","price":"70000","origQty":"0.002",
                         "executedQty":"0"}])")},
        {"/v5/order/realtime", json_reply(bybit_result(bybit_order(4)))},
    });
    struct Case {
        const char* venue_id;
        std::string path;
        std::string order_id;
    };
    const Case cases[] = {
        {"binance_spot", "/api/v3/openOrders", "21"},
        {"bybit_spot", "/v5/order/realtime", "o4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const std::size_t before = server_.requests().size();
        // Starts as an error, so a coroutine that did not store its result would fail the check
        // below.
        Result<OpenOrderList> got = Error{"not run"};
        // The client and the result pointer are passed as parameters because those are kept in the
        // coroutine's frame. Captures would live in the lambda object, which is only a temporary
        // here.
        run_until_complete(
            runtime_, "orders",
            [](ConnectionClient client, Result<OpenOrderList>* out) -> boost::asio::awaitable<void> {
                *out = co_await fetch_open_orders(std::move(client), 7);
            }(client(c.venue_id), &got));
        ASSERT_TRUE(got) << got.error().text;
        ASSERT_EQ(got->rows.size(), 1u);
        EXPECT_EQ(got->rows[0].order_id, c.order_id);
        EXPECT_EQ(got->rows[0].connection_id, 7u);
        const auto requests = server_.requests();
        // Exactly one request: fetching the orders must not ask for anything else.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(path_of(requests.back().target), c.path);
    }
}

}  // namespace
}  // namespace dudovevo
