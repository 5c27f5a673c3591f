/*
 * Runs the feed task against a local fake WebSocket server and checks both directions: the texts
 * the server receives and the state the task leaves in a SharedBook. A test that needs server
 * frames queues its scripts before spawning the task, since the first connection may come at once.
 * The task works alongside the test, so results are awaited up to a deadline. Locals are destroyed
 * in reverse order, so the task and the runtime go before the book and the fake server they use.
 */
#include "feeds/vornex_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
#include "support/loopback_gzip.hpp"

namespace dudovevo {
namespace {

using Levels = std::map<double, double>;

// Upper limit handed to each wait in these tests.
constexpr auto kWait = std::chrono::milliseconds{10'000};
constexpr std::string_view kOrigin = "https://web.vornex.test";

// Compared as whole strings, so the key order inside each message counts as well as the order of
// the three messages.
const std::vector<std::string> kSubscriptions = {
    R"({"event":"sub","id":"diffMergedDepthBTC-SWAP-USDT:real","limit":30,)"
    R"("params":{"binary":true,"newDumpScale":"0.1","reduceSerial":true},)"
    R"("symbol":"BTC-SWAP-USDT","topic":"diffMergedDepth"})",
    R"({"event":"sub","id":"trade.BTC-SWAP-USDT:real","limit":50,)"
    R"("params":{"binary":true,"reduceSerial":true},"symbol":"BTC-SWAP-USDT","topic":"trade"})",
    R"({"event":"sub","id":"markPrice:real","params":{"binary":true,"limit":1500,"reduceSerial":true},)"
    R"("symbol":"BTC-SWAP-USDT","topic":"markPrice"})",
};

// Keeps arrival order and drops other frame kinds; connection 0 is the first one the server
// accepted.
std::vector<std::string> texts_of(const std::vector<WsReceived>& received, int connection) {
    std::vector<std::string> out;
    for (const WsReceived& r : received) {
        if (r.kind == WsReceived::Kind::Text && r.connection == connection) out.push_back(r.payload);
    }
    return out;
}

std::string trade_text(std::string_view elements) {
    return R"({"topic":"trade","data":[)" + std::string(elements) + "]}";
}

// The member order matters: endpoints reads ws.port() while it is being initialised, so ws must be
// declared first. The endpoint override also ends before the server does.
struct VornexFakes {
    FakeWsServer ws;
    ScopedEndpoints endpoints{{{Endpoint::VornexQuoteStream, loopback_ws(ws.port())},
                               {Endpoint::VornexWebOrigin, std::string(kOrigin)}}};
};

TEST(VornexFeed, ConnectsWithOriginSubscribesAndPings) {
    VornexFakes fakes;
    auto book = std::make_shared<SharedBook>();
    Runtime rt(2);
    TaskHandle task = spawn(rt, "vornex", vornex_feed_task("BTC-SWAP-USDT", "0.1", book));

    // Three subscriptions and one ping make four messages.
    ASSERT_TRUE(fakes.ws.wait_for_received(4, kWait));
    // The book is live as soon as the feed is connected and subscribed, with no market data
    // needed.
    EXPECT_TRUE(with_book(*book, [](const BookState& s) { return s.live && s.bids.empty(); }));
    const auto texts = texts_of(fakes.ws.received(), 0);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), kSubscriptions);
    // The number in the ping differs between runs, so only its shape is checked: one key holding
    // an integer.
    const auto ping = parse_json(texts[3]);
    ASSERT_TRUE(ping) << texts[3];
    ASSERT_TRUE(ping->is_object());
    EXPECT_EQ(ping->as_object().size(), 1u);
    EXPECT_TRUE(ping->as_object().contains("ping") && ping->at("ping").is_int64()) << texts[3];

    const auto handshakes = fakes.ws.handshakes();
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].target, "/ws/quote/v1?lang=en-us");
    EXPECT_EQ(handshakes[0].header("Origin"), std::string(kOrigin));
}

TEST(VornexFeed, DecodesGzipFramesAndIgnoresWhatItCannotRead) {
    VornexFakes fakes;
    // Only the first and the last frame may change the book. The uncompressed binary frame would
    // set the mark price to 1, and the ping frame would set it to 999 if its data were used.
    fakes.ws.push_script(
        {.on_accept = {
             WsAction::binary(gzip_bytes(R"({"topic":"markPrice","data":[{"price":"50.5"}]})")),
             WsAction::binary(R"({"topic":"markPrice","data":[{"price":"1"}]})"),
             WsAction::text("not json"),
             WsAction::text("[1,2]"),
             WsAction::text(R"({"ping":123,"sendTime":1,"topic":"markPrice",)"
                            R"("data":[{"price":"999"}]})"),
             WsAction::text(R"({"topic":"diffMergedDepth","f":true,)"
                            R"("data":[{"b":[["100","1"]],"a":[["101","2"]]}]})"),
         }});
    auto book = std::make_shared<SharedBook>();
    Runtime rt(2);
    TaskHandle task = spawn(rt, "vornex", vornex_feed_task("BTC-SWAP-USDT", "0.1", book));

    // The depth frame is last in the script, so asks in the book mean the frames before it have
    // been dealt with.
    EXPECT_TRUE(eventually(
        [&] { return with_book(*book, [](const BookState& s) { return !s.asks.empty(); }); }, kWait));
    with_book(*book, [](const BookState& s) {
        EXPECT_EQ(side_levels(s.bids), (Levels{{100, 1}}));
        EXPECT_EQ(s.mark_price, 50.5);
        EXPECT_FALSE(s.latency_ms.has_value());
    });
    // The pong travels the other way and may reach the server after the book has changed, so it
    // needs its own wait.
    EXPECT_TRUE(eventually(
        [&] {
            const auto texts = texts_of(fakes.ws.received(), 0);
            return std::find(texts.begin(), texts.end(), R"({"pong":123})") != texts.end();
        },
        kWait));
    // A single handshake shows that none of the unreadable frames made the feed reconnect.
    EXPECT_EQ(fakes.ws.handshakes().size(), 1u);
}

TEST(VornexFeed, ReconnectsSilentlyAndDropsResentTrades) {
    VornexFakes fakes;
    const std::string first =
        trade_text(R"({"v":"17","p":"100","q":"1","t":1},{"v":"18","p":"100","q":"1","t":2})");
    const std::string resent =
        trade_text(R"({"v":"17","p":"100","q":"1","t":1},{"v":"18","p":"100","q":"1","t":2},)"
                   R"({"v":"19","p":"101","q":"1","t":3})");
    // The first connection is dropped without a close, the second closes normally with code 1000,
    // and the third stays open, so both ways of losing a connection are covered.
    fakes.ws.push_script({.on_accept = {WsAction::text(first), WsAction::drop()}});
    fakes.ws.push_script({.on_accept = {WsAction::text(resent), WsAction::close(1000)}});
    fakes.ws.push_script({.on_accept = {WsAction::text(resent)}});
    auto book = std::make_shared<SharedBook>();

    testing::internal::CaptureStderr();
    Runtime rt(2);
    TaskHandle task = spawn(rt, "vornex", vornex_feed_task("BTC-SWAP-USDT", "0.1", book));
    ASSERT_TRUE(fakes.ws.wait_for_handshakes(1, kWait));
    EXPECT_TRUE(
        eventually([&] { return !with_book(*book, [](const BookState& s) { return s.live; }); }, kWait));
    // Kept in a variable and asserted later, so that a failure here does not leave the test before
    // the stderr capture is ended.
    const bool reconnected = fakes.ws.wait_for_handshakes(3, kWait);
    EXPECT_TRUE(eventually(
        [&] { return with_book(*book, [](const BookState& s) { return s.live && s.last_trade_seq == 19; }); },
        kWait));
    // The task is let go before the captured text is read.
    task = {};
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(reconnected);
    EXPECT_EQ(err, "");
    with_book(*book, [](const BookState& s) {
        // The server sends 2 + 3 + 3 = 8 trades, but 17, 18 and 19 are each stored once, across
        // both reconnects.
        ASSERT_EQ(s.trades.size(), 3u);
        EXPECT_EQ(s.trades[0].time_ms, 1);
        EXPECT_EQ(s.trades[1].time_ms, 2);
        EXPECT_EQ(s.trades[2].time_ms, 3);
    });
}

}  // namespace
}  // namespace dudovevo
