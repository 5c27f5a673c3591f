/*
 * Checks the pieces a feed session reads through: the ping ticker, the decoding of a message into
 * text, and the call that waits for either a tick or the next message. The socket tests play a
 * scripted loopback server against a client coroutine, turn the events into short strings and
 * compare the whole sequence. The last test aborts a reader in mid-read and counts what it would
 * have reported.
 */
#include "feeds/feed_stream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/fake_ws_server.hpp"
#include "support/loopback_gzip.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Flattens a result into one comparable string. The error is tested first because the event can
// only be read on success, and ping_due before the message, since a tick is told by that flag
// alone.
std::string event_text(const Result<FeedEvent>& event) {
    if (!event) return "<" + event.error().text + ">";
    if (event->ping_due) return "tick";
    return (event->message.binary ? "binary:" : "text:") + event->message.data;
}

TEST(PingTickerTest, FirstTickAtOnceThenOnePeriodLater) {
    PingTicker ticker(10s);
    EXPECT_TRUE(ticker.due());
    EXPECT_EQ(ticker.remaining(), 0ms);
    ticker.consume();
    EXPECT_FALSE(ticker.due());
    // Consuming starts a new period of 10 s. The lower bound leaves a full second for a slow
    // machine between the two calls.
    EXPECT_GT(ticker.remaining(), 9s);
    EXPECT_LE(ticker.remaining(), 10s);
}

TEST(FeedMessageTextTest, TextGzipAndTheBinaryFallback) {
    struct Case {
        const char* name;
        WsMessage message;
        bool lossy;
        std::optional<std::string> text;
    };
    // In these cases the lossy flag decides only for binary that is not gzip: strict gives
    // nullopt, while lossy takes the bytes as UTF-8 and puts U+FFFD (EF BF BD) in place of the bad
    // byte FF.
    const Case cases[] = {
        {"text as it is", {false, "{\"a\":1}"}, false, "{\"a\":1}"},
        {"gzip binary decoded", {true, gzip_bytes("{\"a\":1}")}, false, "{\"a\":1}"},
        {"plain binary, lossy", {true, "{\"a\":1}"}, true, "{\"a\":1}"},
        {"plain binary, strict", {true, "{\"a\":1}"}, false, std::nullopt},
        {"broken binary, lossy", {true, "a\xFFz"}, true, "a\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed_message_text(c.message, c.lossy), c.text);
    }
}

TEST(NextFeedEventTest, TicksAndMessagesInTurnThenTheCloseFrame) {
    FakeWsServer server;
    server.set_default_script({.on_accept = {WsAction::text("one"), WsAction::binary("two")}});
    Runtime rt(2);
    std::vector<std::string> got;
    run_until_complete(rt, "events", [&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket(loopback_ws(server.port()), "test_venue");
        if (!ws) {
            got.push_back("<" + ws.error().text + ">");
            co_return;
        }
        PingTicker ticker(300ms);
        // The first tick is due at once; then both messages; then the next tick after a period.
        for (int i = 0; i < 4; ++i)
            got.push_back(event_text(co_await next_feed_event(*ws, &ticker, "ended")));
    }());
    EXPECT_EQ(got, (std::vector<std::string>{"tick", "text:one", "binary:two", "tick"}));
}

TEST(NextFeedEventTest, TheVenuesCloseFrameIsClosedByServer) {
    FakeWsServer server;
    server.set_default_script({.on_accept = {WsAction::text("last"), WsAction::close(1000, "bye")}});
    Runtime rt(2);
    std::vector<std::string> got;
    run_until_complete(rt, "events", [&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket(loopback_ws(server.port()), "test_venue");
        if (!ws) co_return;
        // The third read comes after the close frame was already taken and must give the same
        // error again rather than wait.
        for (int i = 0; i < 3; ++i)
            got.push_back(event_text(co_await next_feed_event(*ws, nullptr, "ended")));
    }());
    EXPECT_EQ(got, (std::vector<std::string>{"text:last", "<closed by server>", "<closed by server>"}));
}

// A session cut short by the abort must not be reported as a failure of the venue.
asio::awaitable<void> reporting_reader(unsigned short port, std::shared_ptr<std::atomic<int>> reported) {
    auto ws = co_await connect_websocket(loopback_ws(port), "test_venue");
    if (!ws) co_return;
    auto event = co_await next_feed_event(*ws, nullptr, "ended");
    // Leaves by exception when the task was aborted, so the count below is reached only by a
    // session that failed by itself.
    co_await throw_if_aborted();
    if (!event) ++*reported;
}

TEST(ThrowIfAbortedTest, AnAbortedReadIsNotReported) {
    FakeWsServer server;
    Runtime rt(2);
    auto reported = std::make_shared<std::atomic<int>>(0);
    TaskHandle task = spawn(rt, "reader", reporting_reader(server.port(), reported));
    ASSERT_TRUE(server.wait_for_handshakes(1, 10s));
    task.abort();
    task.join();
    EXPECT_EQ(reported->load(), 0);
}

}  // namespace
}  // namespace dudovevo
