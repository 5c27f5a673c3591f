/*
 * Checks the feed on two levels: single messages applied straight to a BookState without a
 * network, and the whole feed coroutine against a loopback WebSocket server. In the second kind
 * the feed connects, sends its subscription and a ping, turns the book live and applies the text
 * messages in order. A failure turns the live flag off, leaves the levels in place and leads to a
 * new connection. The server, the endpoints and the book are declared before the runtime and the
 * task, so they outlive the running feed.
 */
#include "feeds/bybit_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/fake_ws_server.hpp"
#include "venues/bybit/market.hpp"

namespace dudovevo {
namespace {

using Levels = std::map<double, double>;
using FeedStart = std::function<boost::asio::awaitable<void>(std::string, std::shared_ptr<SharedBook>)>;

// An upper limit for polling; a wait ends as soon as its condition holds.
constexpr auto kWait = std::chrono::milliseconds{10'000};
// Compared as text, so the order of the members and of the topics counts as well as their content.
constexpr std::string_view kSubscription =
    R"({"args":["orderbook.200.BTCUSDT","publicTrade.BTCUSDT","tickers.BTCUSDT"],"op":"subscribe"})";
constexpr std::string_view kPing = R"({"op":"ping"})";
// The starting state of the book tests: bids 100:1 and 99:2, ask 101:3.
constexpr std::string_view kSnapshot =
    R"({"topic":"orderbook.200.BTCUSDT","type":"snapshot","ts":1,)"
    R"("data":{"s":"BTCUSDT","b":[["100","1"],["99","2"]],"a":[["101","3"]],"u":5,"seq":7}})";

// The parser throws on invalid JSON, so broken text has to be tested through the feed instead. The
// argument now is the local time in milliseconds from which the latency is taken; 0 does for tests
// that don't look at it.
void apply_text(std::string_view text, BookState& book, std::int64_t now = 0) {
    bybit::apply_message(boost::json::parse(text), book, now);
}

// Connections are numbered from 0 in these tests. The ping is a JSON text and therefore appears
// here, unlike WebSocket ping frames.
std::vector<std::string> texts_of(const std::vector<WsReceived>& received, int connection) {
    std::vector<std::string> out;
    for (const WsReceived& r : received) {
        if (r.kind == WsReceived::Kind::Text && r.connection == connection) out.push_back(r.payload);
    }
    return out;
}

// The second symbol contains a quote. It has to come out escaped in all three topics, or the
// message would no longer be valid JSON.
TEST(BybitFeed, SubscriptionNamesTheThreeTopicsWithTheSymbolEscaped) {
    EXPECT_EQ(bybit::subscription("BTCUSDT"), kSubscription);
    EXPECT_EQ(bybit::subscription(R"(A"B)"),
              R"({"args":["orderbook.200.A\"B","publicTrade.A\"B","tickers.A\"B"],"op":"subscribe"})");
}

TEST(BybitFeed, BookMessagesReplaceOrUpdateTheSides) {
    struct Case {
        const char* name;
        std::string message;
        // Both sides as expected after the snapshot and the message, so a side the message leaves
        // alone keeps its snapshot levels.
        Levels bids;
        Levels asks;
    };
    // In the first case size 0 removes bid 100, 98 is added and 99 stays. A numeric u of 1 makes a
    // delta start afresh, so even the asks it sends empty are cleared. Where 97 is listed with 1
    // and then 0, list order decides and it ends up absent. Of the levels given as numbers,
    // [100,0] and ["99",3] are skipped, while the well-formed ask removal in the same message
    // still applies.
    const Case cases[] = {
        {"delta sets, removes on 0 and keeps the rest",
         R"({"topic":"orderbook.200.BTCUSDT","type":"delta",)"
         R"("data":{"b":[["100","0"],["98","4"]],"a":[["102","1"]],"u":6}})",
         {{98, 4}, {99, 2}},
         {{101, 3}, {102, 1}}},
        {"delta with u 1 replaces the book",
         R"({"topic":"orderbook.200.BTCUSDT","type":"delta","data":{"b":[["50","1"]],"a":[],"u":1}})",
         {{50, 1}},
         {}},
        {"snapshot keeps the last size of a price listed twice",
         R"({"topic":"orderbook.200.BTCUSDT","type":"snapshot",)"
         R"("data":{"b":[["10","1"],["10","2"]],"a":[["11","1"]],"u":9}})",
         {{10, 2}},
         {{11, 1}}},
        {"delta applies a price listed twice in list order",
         R"({"topic":"orderbook.200.BTCUSDT","type":"delta","data":{"b":[["97","1"],["97","0"],["99","5"]],"u":6}})",
         {{99, 5}, {100, 1}},
         {{101, 3}}},
        {"u as text is no snapshot mark",
         R"({"topic":"orderbook.200.BTCUSDT","type":"delta","data":{"b":[["98","1"]],"u":"1"}})",
         {{98, 1}, {99, 2}, {100, 1}},
         {{101, 3}}},
        {"levels as numbers are skipped",
         R"({"topic":"orderbook.200.BTCUSDT","type":"delta","data":{"b":[[100,0],["99",3]],"a":[["101","0"]]}})",
         {{99, 2}, {100, 1}},
         {}},
        {"a reply without topic changes nothing",
         R"({"success":true,"ret_msg":"","op":"subscribe"})",
         {{99, 2}, {100, 1}},
         {{101, 3}}},
        {"an unknown topic changes nothing",
         R"({"topic":"kline.1.BTCUSDT","type":"snapshot","data":{"b":[],"a":[]}})",
         {{99, 2}, {100, 1}},
         {{101, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book per case, so no case depends on the one before.
        BookState book;
        apply_text(kSnapshot, book);
        apply_text(c.message, book);
        EXPECT_EQ(side_levels(book.bids), c.bids);
        EXPECT_EQ(side_levels(book.asks), c.asks);
    }
}

// The time alone decides whether an element is a trade. A price or size that is missing, not text
// or not a decimal becomes 0, and a side other than exactly "Buy" counts as a sell.
TEST(BybitFeed, TradeElementsNeedAnIntegerTime) {
    struct Case {
        const char* element;
        std::optional<TradePrint> trade;
    };
    // The last rows fail on the time: it is absent, a text, or written as 5.0, which parses as a
    // double. 9223372036854775808 is one above the largest signed 64-bit value, so it does not fit
    // either. The final row is no object at all.
    const Case cases[] = {
        {R"({"T":1700000000000,"p":"100.5","v":"0.2","S":"Buy"})", TradePrint{1700000000000, 100.5, 0.2, 1}},
        {R"({"T":5,"p":"100","v":"1","S":"Sell"})", TradePrint{5, 100, 1, 0}},
        {R"({"T":5,"p":"100","v":"1","S":"buy"})", TradePrint{5, 100, 1, 0}},
        {R"({"T":5,"p":"100","v":"1"})", TradePrint{5, 100, 1, 0}},
        {R"({"T":5,"v":"1","S":"Buy"})", TradePrint{5, 0, 1, 1}},
        {R"({"T":5,"p":"x","v":2,"S":"Buy"})", TradePrint{5, 0, 0, 1}},
        {R"({"p":"100","v":"1","S":"Buy"})", std::nullopt},
        {R"({"T":"5","p":"100","v":"1"})", std::nullopt},
        {R"({"T":5.0,"p":"100","v":"1"})", std::nullopt},
        {R"({"T":9223372036854775808,"p":"100","v":"1"})", std::nullopt},
        {R"(["T",5])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const auto trade = bybit::read_trade(boost::json::parse(c.element));
        ASSERT_EQ(trade.has_value(), c.trade.has_value());
        // Both sides are empty here, as the assertion above has compared them, so there are no
        // fields to check.
        if (!trade) continue;
        EXPECT_EQ(trade->time_ms, c.trade->time_ms);
        EXPECT_EQ(trade->price, c.trade->price);
        EXPECT_EQ(trade->size, c.trade->size);
        EXPECT_EQ(trade->is_buy, c.trade->is_buy);
    }
}

TEST(BybitFeed, TradeMessageRecordsItsTradesAndTheLatency) {
    BookState book;
    apply_text(R"({"topic":"publicTrade.BTCUSDT","type":"snapshot","ts":1700000000100,"data":[)"
               R"({"T":1700000000000,"s":"BTCUSDT","S":"Sell","v":"0.5","p":"100.5","i":"a"},)"
               R"({"s":"BTCUSDT","S":"Buy","v":"1","p":"100"},)"
               R"({"T":1700000000050,"s":"BTCUSDT","S":"Buy","v":"2","p":"101"}]})",
               book, 1700000000250);
    // The second element has no T and is left out, while the ones around it are kept in message
    // order.
    ASSERT_EQ(book.trades.size(), 2u);
    EXPECT_EQ(book.trades[0].time_ms, 1700000000000);
    EXPECT_EQ(book.trades[0].price, 100.5);
    EXPECT_EQ(book.trades[0].is_buy, 0);
    EXPECT_EQ(book.trades[1].price, 101);
    EXPECT_EQ(book.trades[1].is_buy, 1);
    // Taken from the stamp of the message and not from its trades: 1700000000250 - 1700000000100 =
    // 150.
    EXPECT_EQ(book.latency_ms, 150);

    // A stamp that is no integer leaves the latency as it was.
    apply_text(R"({"topic":"publicTrade.BTCUSDT","ts":"1","data":[]})", book, 1700000000999);
    EXPECT_EQ(book.latency_ms, 150);
}

TEST(BybitFeed, TickerSetsTheMarkPriceOnlyFromADecimalText) {
    BookState book;
    // A ticker without a mark price must not set one, and the last price is no substitute.
    apply_text(R"({"topic":"tickers.BTCUSDT","data":{"symbol":"BTCUSDT","lastPrice":"1"}})", book);
    EXPECT_FALSE(book.mark_price.has_value());
    apply_text(R"({"topic":"tickers.BTCUSDT","data":{"markPrice":"123.45"}})", book);
    EXPECT_EQ(book.mark_price, 123.45);
    // Neither a number nor a text with trailing characters may replace the value, so 123.45 has to
    // survive both messages.
    apply_text(R"({"topic":"tickers.BTCUSDT","data":{"markPrice":124}})", book);
    apply_text(R"({"topic":"tickers.BTCUSDT","data":{"markPrice":"1x"}})", book);
    EXPECT_EQ(book.mark_price, 123.45);
}

// The server sends no data here, so going live cannot depend on a snapshot. Both start functions
// share one endpoint role and differ in the path they request.
TEST(BybitFeed, SubscribesPingsAndGoesLiveBeforeAnyData) {
    struct Case {
        const char* path;
        FeedStart start;
    };
    const Case cases[] = {
        {"/v5/public/spot", start_bybit_spot_feed},
        {"/v5/public/linear", start_bybit_linear_feed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FakeWsServer ws;
        const ScopedEndpoints endpoints({{Endpoint::BybitStream, loopback_ws(ws.port())}});
        auto book = std::make_shared<SharedBook>();
        Runtime rt(2);
        TaskHandle task = spawn(rt, "bybit", c.start("BTCUSDT", book));

        // Two messages are the subscription and the first ping; their order is checked next.
        ASSERT_TRUE(ws.wait_for_received(2, kWait));
        EXPECT_EQ(texts_of(ws.received(), 0),
                  (std::vector<std::string>{std::string(kSubscription), std::string(kPing)}));
        const auto handshakes = ws.handshakes();
        ASSERT_EQ(handshakes.size(), 1u);
        EXPECT_EQ(handshakes[0].target, c.path);
        // Read once without polling, so the flag has to be up by the time the ping has reached the
        // server.
        EXPECT_TRUE(with_book(*book, [](const BookState& s) { return s.live && s.bids.empty(); }));
    }
}

TEST(BybitFeed, StreamMessagesReachTheBook) {
    FakeWsServer ws;
    ws.push_script({.on_accept = {
                        WsAction::text(std::string(kSnapshot)),
                        WsAction::binary(R"({"topic":"tickers.BTCUSDT","data":{"markPrice":"1"}})"),
                        WsAction::text(R"({"topic":"tickers.BTCUSDT","data":{"markPrice":"100.5"}})"),
                        WsAction::text(R"({"topic":"publicTrade.BTCUSDT","ts":1700000000100,"data":[)"
                                       R"({"T":1700000000000,"S":"Buy","v":"0.5","p":"100.5"}]})"),
                        WsAction::text(R"({"topic":"orderbook.200.BTCUSDT","type":"delta",)"
                                       R"("data":{"b":[["99","0"]],"a":[["101.5","4"]],"u":6}})"),
                    }});
    const ScopedEndpoints endpoints({{Endpoint::BybitStream, loopback_ws(ws.port())}});
    auto book = std::make_shared<SharedBook>();
    Runtime rt(2);
    // Passes the venue and the full address directly instead of going through one of the start
    // functions.
    TaskHandle task = spawn(
        rt, "bybit",
        run_bybit_feed("BTCUSDT", VenueId::BybitLinear, loopback_ws(ws.port()) + "/v5/public/linear", book));

    // The second ask comes from the last scripted message. Messages are applied in order, so once
    // it is visible the earlier ones are in the book too.
    EXPECT_TRUE(eventually(
        [&] { return with_book(*book, [](const BookState& s) { return side_levels(s.asks).size() == 2; }); },
        kWait));
    with_book(*book, [](const BookState& s) {
        // The delta removed bid 99 with size 0 and added ask 101.5, leaving 100 and 101 from the
        // snapshot.
        EXPECT_EQ(side_levels(s.bids), (Levels{{100, 1}}));
        EXPECT_EQ(side_levels(s.asks), (Levels{{101, 3}, {101.5, 4}}));
        EXPECT_EQ(s.mark_price, 100.5);
        ASSERT_EQ(s.trades.size(), 1u);
        EXPECT_EQ(s.trades[0].is_buy, 1);
        // The feed uses the real clock here, so the value itself is not fixed.
        EXPECT_TRUE(s.latency_ms.has_value());
    });
    // One handshake shows that none of the messages ended the session.
    EXPECT_EQ(ws.handshakes().size(), 1u);
}

// Three connections fail in turn, by a close frame, by text that is not JSON and by a dropped
// connection. The fourth has no script and stays up, which lets the test look at a recovered feed.
TEST(BybitFeed, EachFailureIsReportedAndFollowedByANewConnection) {
    const std::string not_json = "not json";
    FakeWsServer ws;
    ws.push_script({.on_accept = {WsAction::text(std::string(kSnapshot)), WsAction::close(1000, "bye")}});
    ws.push_script({.on_accept = {WsAction::text(not_json)}});
    ws.push_script({.on_accept = {WsAction::drop()}});
    const ScopedEndpoints endpoints({{Endpoint::BybitStream, loopback_ws(ws.port())}});
    auto book = std::make_shared<SharedBook>();

    // Begins before the feed starts, so that its first error line is caught.
    testing::internal::CaptureStderr();
    Runtime rt(2);
    TaskHandle task = spawn(rt, "bybit", start_bybit_linear_feed("BTCUSDT", book));

    // The book outlives the session; only the next snapshot would replace it.
    ASSERT_TRUE(ws.wait_for_handshakes(1, kWait));
    EXPECT_TRUE(eventually(
        [&] { return with_book(*book, [](const BookState& s) { return !s.bids.empty(); }); }, kWait));
    EXPECT_TRUE(
        eventually([&] { return !with_book(*book, [](const BookState& s) { return s.live; }); }, kWait));
    // Allows more time than the other waits, as three sessions have to fail and be replaced first.
    const bool reconnected = ws.wait_for_handshakes(4, std::chrono::milliseconds{20'000});
    EXPECT_TRUE(eventually([&] { return !texts_of(ws.received(), 3).empty(); }, kWait));
    // The last connection's snapshot may still be on its way when its handshake is seen.
    EXPECT_TRUE(
        eventually([&] { return with_book(*book, [](const BookState& s) { return s.live; }); }, kWait));
    // Lets go of the task before the capture is read, so that a late line from the feed cannot
    // fall outside it.
    task = {};
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(reconnected);
    // These levels came with the first connection; the failures and the new sessions after it have
    // not cleared them.
    EXPECT_EQ(with_book(*book, [](const BookState& s) { return side_levels(s.bids); }),
              (Levels{{99, 2}, {100, 1}}));
    const std::string parse_error = parse_json(not_json).error().text;
    const std::string expected_start =
        "bybit feed BTCUSDT: closed by server\n"
        "bybit feed BTCUSDT: " +
        parse_error +
        "\n"
        "bybit feed BTCUSDT: ";
    // The wording for a dropped connection is left open, so the third line is checked by its
    // prefix, and the count of line breaks below makes sure that no fourth line follows.
    EXPECT_TRUE(err.starts_with(expected_start)) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    // The last connection subscribed again (the earlier ones ended too soon to tell).
    const auto texts = texts_of(ws.received(), 3);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), kSubscription);
}

}  // namespace
}  // namespace dudovevo
