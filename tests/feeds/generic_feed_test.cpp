/*
 * Runs the generic feed end to end against loopback WebSocket and HTTP fakes and watches the
 * shared book it fills. A test scripts the server side, wraps a connector in a counting source,
 * spawns the feed and polls the book or the fake's record until the expected state appears. The
 * cases cover subscribe and snapshot order, frame decoding and replies, keep-alive pings,
 * reconnecting after failures, and aborting. The feed runs on the runtime's threads, so the book
 * is read through fixture helpers and state shared with callbacks sits behind shared pointers.
 */
#include "feeds/generic_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/connection_watch.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/loopback_gzip.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

using Levels = std::map<double, double>;

constexpr auto kWait = std::chrono::milliseconds{10'000};

// Wraps a ready value as an awaitable, the shape a connector source must return. The parameter is
// taken by value so that it lives in the coroutine frame and not in a caller that may be gone.
asio::awaitable<Result<MarketConnector>> ready_connector(Result<MarketConnector> connector) {
    co_return connector;
}

// Hands out the same connector on every attempt and counts the attempts.
struct FixedSource {
    // Shared with the closures made by source(), so a test can read the count while the feed still
    // holds and calls its own copy of the closure.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    // The venue and symbol the feed passes are ignored. An error result can be handed in as well,
    // which is how a failing lookup is played.
    ConnectorSource source(Result<MarketConnector> connector) const {
        return [calls = calls, connector](VenueId, std::string) {
            ++*calls;
            return ready_connector(connector);
        };
    }
};

// The "/public" path is added so that a test can check the handshake target. With the defaults the
// connector has no ping text and a period of 0, which gives a feed that sends no keep-alive.
MarketConnector connector_to(unsigned short ws_port, std::vector<std::string> subscribe,
                             std::optional<std::string> ping = std::nullopt,
                             std::uint64_t ping_every_secs = 0) {
    return MarketConnector{loopback_ws(ws_port) + "/public", std::move(subscribe), std::move(ping),
                           ping_every_secs};
}

// Payloads of the text frames in the order the server recorded them. Connections count from 0 in
// order of arrival, so 1 picks the first reconnect, and -1 takes them all.
std::vector<std::string> texts_of(const std::vector<WsReceived>& received, int connection = -1) {
    std::vector<std::string> out;
    for (const WsReceived& r : received) {
        if (r.kind != WsReceived::Kind::Text) continue;
        if (connection >= 0 && r.connection != connection) continue;
        out.push_back(r.payload);
    }
    return out;
}

bool has_text(const FakeWsServer& server, const std::string& text, int connection = -1) {
    for (const std::string& t : texts_of(server.received(), connection)) {
        if (t == text) return true;
    }
    return false;
}

// Builds an OKX book message. The sides are pasted in as raw JSON, so they must be whole arrays:
// R"([["100","1"]])" is one level with price 100 and size 1, and "[]" is an empty side.
std::string okx_books(std::string_view action, std::string_view bids, std::string_view asks) {
    return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":")" + std::string(action) +
           R"(","data":[{"bids":)" + std::string(bids) + R"(,"asks":)" + std::string(asks) + "}]}";
}

TEST(GenericFeed, SubscribesInOrderThenAppliesTheLastSnapshotAndTheUpdates) {
    FakeWsServer ws;
    FakeHttpServer http;
    // What the stream had received when the snapshot was asked for.
    auto seen_at_snapshot = std::make_shared<std::vector<std::string>>();
    http.set_handler([&ws, seen_at_snapshot](const RecordedRequest&) {
        // Sent before the request, the entries may still be on their way to the fake: wait for them.
        // Had the feed asked first, it would now be waiting for this answer and they would never come.
        ws.wait_for_received(3, std::chrono::milliseconds{2'000});
        *seen_at_snapshot = texts_of(ws.received());
        return FakeResponse{.body = R"({"bids":[["100","1"],["99","2"]],"asks":[["101","3"]]})"};
    });
    // Sent at once, but read only after the snapshot was applied.
    ws.push_script({.on_accept = {WsAction::text(R"({"e":"depth","b":[["100","0"],["98","4"]],"a":[]})")}});

    auto book = std::make_shared<SharedBook>();
    // A stale ask at 500 put in before the feed starts. It must be gone at the end, which shows
    // that the old book does not survive into the new session.
    with_book(*book, [](BookState& s) { s.asks.set(price_key(500), 1); });
    // Entries with the "__snapshot__" prefix are not sent to the stream but name a URL to fetch.
    // Two are given: only the later one may be requested, and only after all three plain entries
    // went out, although "sub-3" stands behind it in the list.
    const std::vector<std::string> subscribe = {
        "sub-1", "__snapshot__" + loopback_http(http.port()) + "/early", "sub-2",
        "__snapshot__" + loopback_http(http.port()) + "/depth?symbol=BTCUSDT", "sub-3"};
    FixedSource fixed;
    Runtime rt(2);
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::WeexUsdt, "BTCUSDT", book,
                                             fixed.source(connector_to(ws.port(), subscribe))));

    // The snapshot gives bids 100:1 and 99:2. The waiting diff then sets 100 to size 0, which
    // removes it, and adds 98:4, so 98 and 99 remain. Applied the other way round, the snapshot
    // would bring 100 back and this state would not appear.
    EXPECT_TRUE(eventually([&] { return bids_of(*book) == Levels{{98, 4}, {99, 2}}; }));
    EXPECT_EQ(asks_of(*book), (Levels{{101, 3}}));
    EXPECT_TRUE(live_of(*book));

    EXPECT_EQ(texts_of(ws.received()), (std::vector<std::string>{"sub-1", "sub-2", "sub-3"}));
    EXPECT_EQ(*seen_at_snapshot, (std::vector<std::string>{"sub-1", "sub-2", "sub-3"}));
    const auto requests = http.requests();
    // One request for two snapshot entries: the "/early" URL was never asked for. This is an
    // ASSERT because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/depth?symbol=BTCUSDT");

    const auto handshakes = ws.handshakes();
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].target, "/public");
    EXPECT_EQ(handshakes[0].header("User-Agent"), "Kestrix-Dudovevo/1.0");
    // Assigning an empty handle ends the feed here, while the fakes it talks to still exist.
    task = {};
}

TEST(GenericFeed, ASnapshotWithAnErrorStatusButAJsonBodyIsApplied) {
    FakeWsServer ws;
    FakeHttpServer http;
    http.set_handler([](const RecordedRequest&) {
        // The body decides, not the status: a 500 whose body parses as a book is used like a 200.
        // The single connector call checked below shows that the session was not given up and
        // retried.
        return FakeResponse{.status = 500, .body = R"({"bids":[["100","1"]],"asks":[["101","3"]]})"};
    });
    auto book = std::make_shared<SharedBook>();
    const std::vector<std::string> subscribe = {"sub",
                                                "__snapshot__" + loopback_http(http.port()) + "/depth"};
    FixedSource fixed;
    Runtime rt(2);
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::WeexUsdt, "BTCUSDT", book,
                                             fixed.source(connector_to(ws.port(), subscribe))));

    EXPECT_TRUE(eventually([&] { return bids_of(*book) == Levels{{100, 1}}; }));
    EXPECT_EQ(asks_of(*book), (Levels{{101, 3}}));
    EXPECT_TRUE(live_of(*book));
    EXPECT_EQ(*fixed.calls, 1);
    task = {};
}

// The replies are told apart by exact text. "ping" and " Ping" get no answer, "Ping" gets "Pong",
// and a JSON ping gets its own number back, whether it came as text or compressed.
TEST(GenericFeed, DecodesFramesAndAnswersOnlyTheExactPing) {
    FakeWsServer ws;
    ws.push_script(
        {.on_accept = {
             WsAction::text("ping"),
             WsAction::text(" Ping"),
             WsAction::text("Ping"),
             WsAction::binary(gzip_bytes(R"({"ping":5})")),
             WsAction::binary(
                 R"({"ch":"market.BTC-USDT.depth.step0","tick":{"bids":[[100,1]],"asks":[[101,2]]}})"),
             WsAction::binary(gzip_bytes(
                 R"({"ch":"market.BTC-USDT.depth.step0","tick":{"bids":[[90,1]],"asks":[[91,2]]}})")),
             WsAction::text(R"({"ping":123})"),
         }});
    auto book = std::make_shared<SharedBook>();
    FixedSource fixed;
    Runtime rt(2);
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::HtxLinear, "BTC-USDT", book,
                                             fixed.source(connector_to(ws.port(), {"sub"}))));

    // The last frame's reply shows that everything before it was read.
    ASSERT_TRUE(eventually([&] { return has_text(ws, R"({"pong":123})"); }));
    // Four texts for seven frames: the subscription and three replies. The comparison covers the
    // whole list, so an extra answer to "ping" or " Ping" would show up here.
    EXPECT_EQ(texts_of(ws.received()),
              (std::vector<std::string>{"sub", "Pong", R"({"pong":5})", R"({"pong":123})"}));
    // The plain binary book was applied and then replaced by the compressed one.
    EXPECT_EQ(bids_of(*book), (Levels{{90, 1}}));
    EXPECT_EQ(asks_of(*book), (Levels{{91, 2}}));
    task = {};
}

// The same book message as in the text tests, sent as an uncompressed binary frame. It must fill
// the book and not be dropped for failing to be gzip.
TEST(GenericFeed, PlainBinaryFrameIsParsedLikeText) {
    FakeWsServer ws;
    ws.push_script(
        {.on_accept = {WsAction::binary(okx_books("snapshot", R"([["100","1"]])", R"([["101","2"]])"))}});
    auto book = std::make_shared<SharedBook>();
    FixedSource fixed;
    Runtime rt(2);
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", book,
                                             fixed.source(connector_to(ws.port(), {"sub"}))));
    EXPECT_TRUE(eventually([&] { return bids_of(*book) == Levels{{100, 1}}; }));
    EXPECT_EQ(asks_of(*book), (Levels{{101, 2}}));
    task = {};
}

TEST(GenericFeed, SendsTheKeepAlivePingOncePerPeriodAfterTheFirstPeriod) {
    FakeWsServer ws;
    using Clock = std::chrono::steady_clock;
    auto times = std::make_shared<std::vector<std::pair<std::string, Clock::time_point>>>();
    auto mutex = std::make_shared<std::mutex>();
    // Stamps the arrival on the server side and sends nothing back. The lock is needed because the
    // callback and the test's polling touch the vector from different threads.
    ws.push_script({.on_message = [times, mutex](const WsReceived& r) {
        const std::lock_guard lock(*mutex);
        times->emplace_back(r.payload, Clock::now());
        return std::vector<WsAction>{};
    }});
    auto book = std::make_shared<SharedBook>();
    FixedSource fixed;
    Runtime rt(2);
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", book,
                                             fixed.source(connector_to(ws.port(), {"sub"}, "ping", 1))));

    // The fake records a message before it calls on_message: wait for the callback's own record.
    const bool three = eventually([&] {
        const std::lock_guard lock(*mutex);
        return times->size() >= 3;
    });
    // The feed is stopped before the assertion so that no further ping is on its way while the
    // times are compared.
    task = {};
    ASSERT_TRUE(three);
    const std::lock_guard lock(*mutex);
    ASSERT_GE(times->size(), 3u);
    EXPECT_EQ((*times)[0].first, "sub");
    EXPECT_EQ((*times)[1].first, "ping");
    EXPECT_EQ((*times)[2].first, "ping");
    // Not at once after subscribing, and not more often than the period.
    EXPECT_GE((*times)[1].second - (*times)[0].second, 900ms);
    EXPECT_GE((*times)[2].second - (*times)[1].second, 900ms);
}

TEST(GenericFeed, SendsNoPingWithoutAPingText) {
    FakeWsServer ws;
    auto book = std::make_shared<SharedBook>();
    FixedSource fixed;
    Runtime rt(2);
    // The period alone means nothing.
    TaskHandle task =
        spawn(rt, "feed",
              run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", book,
                               fixed.source(connector_to(ws.port(), {"sub"}, std::nullopt, 1))));
    ASSERT_TRUE(ws.wait_for_received(1, kWait));
    // More than two of the 1 s periods given to the connector, so a feed that went by the period
    // alone would have sent about two pings by now.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(texts_of(ws.received()), (std::vector<std::string>{"sub"}));
    // texts_of() drops frames of other kinds, so the raw count is checked too: nothing but the
    // subscription arrived in any form.
    EXPECT_EQ(ws.received().size(), 1u);
    task = {};
}

// Follows the book through a reconnect: filled and live, then not live with the old levels kept,
// then live but empty, then filled from the second connection. Each stage is polled in that order,
// because a later one overwrites what an earlier check looks for.
TEST(GenericFeed, AfterADropKeepsTheOldLevelsNotLiveThenEmptiesThemOnReconnect) {
    FakeWsServer ws;
    ws.push_script(
        {.on_accept = {WsAction::text(okx_books("snapshot", R"([["100","1"]])", R"([["101","2"]])")),
                       WsAction::drop()}});
    // The second connection sends its book only when the first keep-alive ping comes, so the test can
    // look at the book in between.
    ws.push_script({.on_message = [](const WsReceived& r) {
        // The subscription gets no answer, which holds the new session in its empty state for
        // about one ping period. Without that gap the empty book could be replaced before a poll
        // sees it.
        if (r.payload != "ping") return std::vector<WsAction>{};
        return std::vector<WsAction>{WsAction::text(okx_books("snapshot", R"([["200","5"]])", "[]"))};
    }});
    auto book = std::make_shared<SharedBook>();
    FixedSource fixed;
    Runtime rt(2);
    testing::internal::CaptureStderr();
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", book,
                                             fixed.source(connector_to(ws.port(), {"sub"}, "ping", 1))));

    const bool saw_old = eventually([&] { return bids_of(*book) == Levels{{100, 1}}; });
    const bool went_down = eventually([&] { return !live_of(*book); });
    const auto down_at = std::chrono::steady_clock::now();
    // Read straight after the live flag went down, inside the reconnect pause. The handshake count
    // taken below must still be 1, which proves that these levels were not read after the second
    // session had begun.
    const Levels bids_while_down = bids_of(*book);
    const Levels asks_while_down = asks_of(*book);
    const std::size_t handshakes_while_down = ws.handshakes().size();

    const bool reconnected = ws.wait_for_handshakes(2, kWait);
    const auto reconnect_wait = std::chrono::steady_clock::now() - down_at;
    const bool emptied = eventually([&] {
        return with_book(*book,
                         [](const BookState& s) { return s.live && s.bids.empty() && s.asks.empty(); });
    });
    const bool new_data = eventually([&] { return bids_of(*book) == Levels{{200, 5}}; });
    task = {};
    // Results are gathered first and asserted afterwards: an ASSERT that returned earlier would
    // leave stderr captured for the tests that follow.
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(saw_old);
    ASSERT_TRUE(went_down);
    EXPECT_EQ(bids_while_down, (Levels{{100, 1}}));
    EXPECT_EQ(asks_while_down, (Levels{{101, 2}}));
    EXPECT_EQ(handshakes_while_down, 1u);
    ASSERT_TRUE(reconnected);
    // The feed pauses 2 s before it reconnects, but the clock started only when a poll noticed the
    // drop. The bound of 1.5 s leaves room for that delay.
    EXPECT_GE(reconnect_wait, 1500ms);
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(new_data);
    // rfind with position 0 matches only at the very start, so this is a "starts with" test. One
    // newline in all means that the drop was reported once and the recovery added no line.
    EXPECT_EQ(err.rfind("okx_swap feed BTC-USDT-SWAP: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const std::vector<std::string> second = texts_of(ws.received(), 1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), "sub");
}

// One way for an attempt to fail, with the line it must leave on stderr. The connector is a
// function because the ports are known only once the fakes of that case are running.
struct FailureCase {
    const char* name;
    // Given the ports of the fake stream and the fake REST server.
    std::function<Result<MarketConnector>(unsigned short, unsigned short)> connector;
    WsScript script;
    std::string expected_error;  // empty: any text, the line is still checked for its prefix
    // True just for the case that gets as far as the HTTP fetch. The others must fail without a
    // request, including the one whose snapshot URL is empty.
    bool snapshot_requested = false;
};

TEST(GenericFeed, EveryFailureIsReportedOnceAndRetriedFromTheConnector) {
    const std::vector<FailureCase> cases = {
        {"close frame",
         [](unsigned short ws, unsigned short) { return Result<MarketConnector>(connector_to(ws, {"sub"})); },
         {.on_accept = {WsAction::close(1000, "bye")}},
         "closed by server"},
        {"connector error",
         [](unsigned short, unsigned short) {
             return Result<MarketConnector>(Error{"okx_swap: no market-data connector"});
         },
         {},
         "okx_swap: no market-data connector"},
        {"refused handshake",
         [](unsigned short ws, unsigned short) { return Result<MarketConnector>(connector_to(ws, {"sub"})); },
         {.refuse_status = 503},
         "HTTP error: 503 Service Unavailable"},
        {"unusable url",
         [](unsigned short, unsigned short) {
             return Result<MarketConnector>(MarketConnector{"not a url", {}, {}, 0});
         },
         {},
         ""},
        {"empty snapshot url",
         [](unsigned short ws, unsigned short) {
             return Result<MarketConnector>(connector_to(ws, {"sub", "__snapshot__"}));
         },
         {},
         ""},
        {"snapshot not json",
         [](unsigned short ws, unsigned short http) {
             return Result<MarketConnector>(
                 connector_to(ws, {"__snapshot__" + loopback_http(http) + "/depth"}));
         },
         {},
         "",
         true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer ws;
        // Set as the default script, so the second attempt runs into the same failure as the first
        // and needs no script of its own.
        ws.set_default_script(c.script);
        FakeHttpServer http;
        http.set_handler(
            [](const RecordedRequest&) { return FakeResponse{.status = 502, .body = "<html>busy</html>"}; });
        auto book = std::make_shared<SharedBook>();
        FixedSource fixed;
        Runtime rt(2);
        testing::internal::CaptureStderr();
        TaskHandle task = spawn(rt, "feed",
                                run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", book,
                                                 fixed.source(c.connector(ws.port(), http.port()))));
        // A second attempt means the first one was reported and paused for.
        const bool retried = eventually([&] { return *fixed.calls >= 2; });
        task = {};
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(retried);
        // Only the first line is compared, because the second attempt may already have failed and
        // written its own line by the time stderr is read.
        const std::string first_line = err.substr(0, err.find('\n'));
        const std::string prefix = "okx_swap feed BTC-USDT-SWAP: ";
        ASSERT_EQ(first_line.rfind(prefix, 0), 0u) << err;
        // Cases without an expected text must still say something after the prefix.
        EXPECT_GT(first_line.size(), prefix.size()) << err;
        if (!c.expected_error.empty()) {
            EXPECT_EQ(first_line, prefix + c.expected_error);
        }
        EXPECT_EQ(http.requests().size() >= 1, c.snapshot_requested);
    }
}

// Checks four things after an abort: the client closes the connection, the book no longer changes,
// nothing is written to stderr, and the connector is not asked again.
TEST(GenericFeed, AbortClosesTheConnectionAndLeavesTheBookAlone) {
    FakeWsServer ws;
    // Every keep-alive ping brings a new level, so a task still running would keep writing.
    auto next_price = std::make_shared<std::atomic<int>>(200);
    WsScript script{.on_accept = {WsAction::text(okx_books("snapshot", R"([["100","1"]])", "[]"))},
                    .on_message = [next_price](const WsReceived& r) {
                        if (r.payload != "ping") return std::vector<WsAction>{};
                        // Takes the next price on each ping: the first update carries
                        // [["200","1"]], the second [["201","1"]]. The level count therefore grows
                        // with every answered ping, so a late write cannot go unnoticed.
                        const std::string level = "[[\"" + std::to_string((*next_price)++) + "\",\"1\"]]";
                        return std::vector<WsAction>{WsAction::text(okx_books("update", level, "[]"))};
                    }};
    ws.set_default_script(script);
    // Stands between feed and fake: the connector below gets the watch's port, not the server's.
    // Otherwise the closing side could not be told.
    ConnectionWatch watch(ws.port());
    auto book = std::make_shared<SharedBook>();
    FixedSource fixed;
    Runtime rt(2);
    testing::internal::CaptureStderr();
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", book,
                                             fixed.source(connector_to(watch.port(), {"sub"}, "ping", 1))));
    // Two levels mean the snapshot's 100 and the first ping's 200 are in, so the abort hits a feed
    // that is reading and pinging, not one still connecting.
    ASSERT_TRUE(eventually([&] { return bids_of(*book).size() >= 2; }));
    EXPECT_EQ(watch.ended_by_client(), 0);

    task.abort();
    EXPECT_TRUE(eventually([&] { return watch.ended_by_client() == 1; }));
    // The book is read only after the join. Before it, the task could still be finishing one last
    // update, and the comparison below would be unreliable.
    task.join();
    const Levels after_abort = bids_of(*book);
    const bool live_after_abort = live_of(*book);
    // Two more periods: the fake would have answered two more pings.
    std::this_thread::sleep_for(2500ms);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(bids_of(*book), after_abort);
    // The book keeps its last state; an abort is no failure.
    EXPECT_EQ(live_of(*book), live_after_abort);
    EXPECT_TRUE(live_after_abort);
    EXPECT_EQ(watch.accepted(), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(*fixed.calls, 1);
}

// Replaces one running feed with another through the same handle, as a column does, and checks
// that the two books stay apart. Keeping them apart rests on giving the new task a fresh
// SharedBook and not reusing the old one.
TEST(GenericFeed, AColumnsNewTaskOwnsItsNewBook) {
    FakeWsServer ws;
    // The old column's stream keeps sending on every ping; the new one sends its own book once.
    ws.push_script(
        {.on_accept = {WsAction::text(okx_books("snapshot", R"([["100","1"]])", R"([["101","1"]])"))},
         .on_message = [](const WsReceived& r) {
             if (r.payload != "ping") return std::vector<WsAction>{};
             return std::vector<WsAction>{WsAction::text(okx_books("update", R"([["99","7"]])", "[]"))};
         }});
    ws.push_script(
        {.on_accept = {WsAction::text(okx_books("snapshot", R"([["300","3"]])", R"([["301","4"]])"))}});
    FixedSource fixed;
    Runtime rt(2);
    auto old_book = std::make_shared<SharedBook>();
    TaskHandle task = spawn(rt, "feed",
                            run_generic_feed(VenueId::OkxSwap, "BTC-USDT-SWAP", old_book,
                                             fixed.source(connector_to(ws.port(), {"sub"}, "ping", 1))));
    // Bids 100 and 99: the first ping was answered, so the old stream is known to be active before
    // it is replaced.
    ASSERT_TRUE(eventually([&] { return bids_of(*old_book).size() == 2; }));

    // What a column does when its symbol changes: the assignment aborts the old task.
    auto new_book = std::make_shared<SharedBook>();
    task = spawn(rt, "feed",
                 run_generic_feed(VenueId::OkxSwap, "ETH-USDT-SWAP", new_book,
                                  fixed.source(connector_to(ws.port(), {"sub"}))));
    ASSERT_TRUE(eventually([&] { return bids_of(*new_book) == Levels{{300, 3}}; }));
    // Time for two more pings of the old 1 s period. Had the old task survived, its 99:7 updates
    // would still be arriving while the new book is checked.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(bids_of(*new_book), (Levels{{300, 3}}));
    EXPECT_EQ(asks_of(*new_book), (Levels{{301, 4}}));
    // The old book may have taken one last update, but nothing of the new stream.
    const Levels old_bids = bids_of(*old_book);
    EXPECT_EQ(old_bids.count(300), 0u);
    EXPECT_EQ(old_bids.at(100), 1);
    // One handshake for each feed: the aborted one did not reconnect and the new one did not need
    // to.
    EXPECT_EQ(ws.handshakes().size(), 2u);
    task = {};
}

}  // namespace
}  // namespace dudovevo
