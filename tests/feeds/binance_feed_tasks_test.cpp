/*
 * Runs the depth and trade feeds against loopback WebSocket and HTTP servers and compares the
 * resulting book, the requests made and the lines on standard error with exact expectations. A
 * test sets up the servers, points the endpoint roles at them, fills in their scripts and then
 * starts a feed through FeedRun, whose coroutine writes to a SharedBook while the test polls it.
 * FeedRun is declared after the servers, the endpoints and the book, so the feed ends while they
 * still exist. Results are mostly checked after error_lines or stop, when nothing writes to the
 * book any more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.hpp"
#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/connection_watch.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

using Levels = std::map<double, double>;

// The feeds wait up to a minute on a silent stream; the fakes must not drop them sooner.
const LoopbackOptions kPatient{.op_timeout = 60s};

// Dereferences the lookup result without a check, so the id has to name a venue that has a Binance
// feed configuration.
const BinanceFeedConfig& row(std::string_view venue_id) {
    return *find_binance_feed_config(venue_or_vornex(venue_id));
}

// Owns the runtime of one test and stops the feed before it, however the test ends; collects
// standard error meanwhile.
class FeedRun {
  public:
    // Google Test allows one capture of standard error at a time, so two FeedRun objects must not
    // be alive together. The tests with a case loop create theirs inside the loop body, which ends
    // one capture before the next begins.
    FeedRun() { testing::internal::CaptureStderr(); }
    // Stops the feed even when an ASSERT leaves the test early. A capture that error_lines has not
    // fetched is ended here, since the next CaptureStderr would otherwise abort the test program.
    ~FeedRun() {
        stop();
        if (!captured_) testing::internal::GetCapturedStderr();
    }
    FeedRun(const FeedRun&) = delete;
    FeedRun& operator=(const FeedRun&) = delete;

    // The depth feed also brings up the trade stream, so tests that start here see two WebSocket
    // connections for one column and must count both.
    void start_depth(std::string symbol, const BinanceFeedConfig& config, std::shared_ptr<SharedBook> book) {
        task_ = spawn(rt_, "binance depth",
                      run_binance_depth_feed(rt_, std::move(symbol), config, std::move(book)));
    }
    // Runs the trade feed alone; it needs no snapshot, so a test that uses it can do without an
    // HTTP server.
    void start_trades(std::string symbol, const BinanceFeedConfig& config, std::shared_ptr<SharedBook> book) {
        task_ =
            spawn(rt_, "binance trades", run_binance_trade_feed(std::move(symbol), config, std::move(book)));
    }
    // Often runs twice on the same task, first from the test or error_lines and then from the
    // destructor, so abort and join have to accept a task that has already ended. The join
    // matters: after it the book and the server counters can be read without the feed changing
    // them.
    void stop() {
        task_.abort();
        task_.join();
    }
    // Stops the feed first, so that nothing is written after the capture ends.
    std::string error_lines() {
        // Can be called once per FeedRun, because fetching the text also ends the capture. The
        // flag tells the destructor not to fetch it again.
        stop();
        captured_ = true;
        return testing::internal::GetCapturedStderr();
    }

  private:
    // Declared before the task handle, so it is destroyed after it and the handle does not outlast
    // the runtime its task runs on.
    Runtime rt_{2};
    TaskHandle task_;
    bool captured_ = false;
};

// A trade without its time, compared member by member. The doubles are compared exactly, so an
// expected size has to be the very value the feed computes.
struct Print {
    double price;
    double size;
    bool is_buy;

    bool operator==(const Print&) const = default;
};

// Google Test finds this through argument-dependent lookup, so it must stay in the namespace of
// Print; without it a failed comparison would show raw bytes.
void PrintTo(const Print& p, std::ostream* os) {
    *os << p.price << " x " << p.size << (p.is_buy ? " buy" : " sell");
}

// Copies the trades while with_book gives access to the state, so callers compare a fixed list
// while the feed goes on writing. The order of the book's list is kept, and the integer side flag
// becomes a bool.
std::vector<Print> prints_of(SharedBook& book) {
    return with_book(book, [](const BookState& s) {
        std::vector<Print> out;
        for (std::size_t i = 0; i < s.trades.size(); ++i) {
            out.push_back({s.trades[i].price, s.trades[i].size, s.trades[i].is_buy != 0});
        }
        return out;
    });
}

// Both bids and asks are raw JSON arrays of price and size texts, inserted without quotes. An
// event covers the update ids from first to final_id, and previous is the final id of the event
// before it: 106, 110, 105 follows an event that ended at 105. The previous id is written for spot
// as well, so one helper can break either chain rule on its own.
std::string depth_event(std::uint64_t first, std::uint64_t final_id, std::uint64_t previous,
                        std::string_view bids, std::string_view asks) {
    return R"({"stream":"s@depth@100ms","data":{"e":"depthUpdate","E":1,"T":1,"s":"S","U":)" +
           std::to_string(first) + R"(,"u":)" + std::to_string(final_id) + R"(,"pu":)" +
           std::to_string(previous) + R"(,"b":)" + std::string(bids) + R"(,"a":)" + std::string(asks) + "}}";
}

// The m field says that the buyer was the maker, so the aggressor sold: buyer_maker true must end
// up as a print with is_buy false. Latency tests set event_ms, which goes into E; the trade time T
// stays fixed and lies far in the past.
std::string agg_trade(std::string_view price, std::string_view quantity, bool buyer_maker,
                      std::int64_t event_ms = 1) {
    return R"({"stream":"s@aggTrade","data":{"e":"aggTrade","E":)" + std::to_string(event_ms) +
           R"(,"s":"S","a":1,"p":")" + std::string(price) + R"(","q":")" + std::string(quantity) +
           R"(","f":1,"l":1,"T":1700000000000,"m":)" + (buyer_maker ? "true" : "false") + "}}";
}

// The price is quoted, as the venue sends decimals as text.
std::string mark_price(std::string_view price) {
    return R"({"stream":"s@markPrice@1s","data":{"e":"markPriceUpdate","E":1,"s":"S","p":")" +
           std::string(price) + R"(","r":"0.0001","T":1}})";
}

// The status can be set because a venue error also arrives as a JSON body, for instance with
// status 400.
FakeResponse snapshot(std::string body, int status = 200) {
    return FakeResponse{
        .status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

// A set ignores the order in which the two streams connect. It also merges reconnects to the same
// target, so tests that care about the number use count_handshakes or the size of the full list.
std::set<std::string> targets_of(const FakeWsServer& ws) {
    std::set<std::string> out;
    for (const WsHandshake& h : ws.handshakes()) out.insert(h.target);
    return out;
}

std::size_t count_handshakes(const FakeWsServer& ws, std::string_view target) {
    // Kept in a local so that begin and end belong to one list, even if another connection arrives
    // meanwhile.
    const auto all = ws.handshakes();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const WsHandshake& h) { return h.target == target; }));
}

// Both streams of a column meet the same fake, in no fixed order, so every connection gets the same
// script: each feed skips the other's events.
WsScript every_connection(std::vector<std::string> messages) {
    WsScript script;
    // The texts go out in list order on accept, without waiting for a request from the client.
    // That suits these feeds, which name their streams in the URL and send no subscription.
    for (std::string& m : messages) script.on_accept.push_back(WsAction::text(std::move(m)));
    return script;
}

// Covers one clean session from start to end: an event to drop, one that spans the snapshot, one
// that continues the chain, and a trade and mark price on the other stream.
TEST(BinanceDepthFeed, BuildsTheBookFromTheSnapshotAndTheEventsAfterItAndStartsTheTrades) {
    FakeWsServer ws(kPatient);
    FakeHttpServer http(kPatient);
    const ScopedEndpoints endpoints({{Endpoint::BinanceUsdmRest, loopback_http(http.port())},
                                     {Endpoint::BinanceUsdmStream, loopback_ws(ws.port())}});
    WsScript script = every_connection({
        // Older than the snapshot: its level must never show.
        depth_event(95, 99, 94, R"([["98","9"]])", "[]"),
        // Spans the snapshot's id.
        depth_event(99, 105, 98, R"([["100","2"]])", R"([["101","0"]])"),
        depth_event(106, 110, 105, "[]", R"([["102","1"],["103","4"]])"),
        agg_trade("100.5", "0.3", true, now_ms() - 5'000),
        mark_price("100.25"),
    });
    // Binary frames are no events: this one would continue the chain and add a level.
    script.on_accept.push_back(WsAction::binary(depth_event(111, 112, 110, R"([["50","5"]])", "[]")));
    // Read as an event, this would add a second print beside the one expected.
    script.on_accept.push_back(WsAction::binary(agg_trade("50", "5", false)));
    ws.set_default_script(std::move(script));
    http.set_handler([](const RecordedRequest&) {
        return snapshot(
            R"({"lastUpdateId":100,"bids":[["100","1"],["99","1"]],"asks":[["101","1"],["102","2"]]})");
    });
    auto book = std::make_shared<SharedBook>();
    FeedRun run;
    run.start_depth("BTCUSDT", row("binance_usdm"), book);

    // Starting from bids 100:1 and 99:1 and asks 101:1 and 102:2 at id 100, the event 99 to 105
    // sets bid 100 to 2 and removes ask 101 with size 0. The event 106 to 110 then sets ask 102 to
    // 1 and adds 103 with 4.
    const Levels bids{{99.0, 1.0}, {100.0, 2.0}};
    const Levels asks{{102.0, 1.0}, {103.0, 4.0}};
    // Depth and trade data arrive on separate connections in no fixed order, so the wait covers
    // the levels, the live flag, the print and the mark price together. Waiting for the levels
    // alone could stop the feed before the trade is in.
    const bool converged = eventually([&] {
        return bids_of(*book) == bids && asks_of(*book) == asks && live_of(*book) &&
               prints_of(*book).size() == 1 &&
               with_book(*book, [](const BookState& s) { return s.mark_price.has_value(); });
    });
    const std::string err = run.error_lines();

    EXPECT_TRUE(converged) << ::testing::PrintToString(bids_of(*book))
                           << ::testing::PrintToString(asks_of(*book));
    EXPECT_EQ(prints_of(*book), (std::vector<Print>{{100.5, 0.3, false}}));
    with_book(*book, [](const BookState& s) {
        EXPECT_EQ(s.mark_price, 100.25);
        ASSERT_TRUE(s.latency_ms.has_value());
        // The trade was stamped five seconds before the script was sent, and delivery adds to
        // that, so just a lower bound can be checked.
        EXPECT_GE(*s.latency_ms, 5'000);
    });
    EXPECT_EQ(targets_of(ws),
              (std::set<std::string>{"/public/stream?streams=btcusdt@depth@100ms",
                                     "/market/stream?streams=btcusdt@aggTrade/btcusdt@markPrice@1s"}));
    const auto requests = http.requests();
    // A single request shows that the chain held and no resync took place.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/fapi/v1/depth?symbol=BTCUSDT&limit=1000");
    // Nothing is ever sent on either stream.
    for (const WsReceived& r : ws.received()) {
        EXPECT_TRUE(r.kind == WsReceived::Kind::Ping || r.kind == WsReceived::Kind::Pong) << r.payload;
    }
    EXPECT_EQ(err, "");
}

// Each case breaks the first session in one way, then expects a second depth connection and a
// second snapshot to repair the book. Both depth connections get the same events, so the snapshots
// decide how far each session gets.
TEST(BinanceDepthFeed, ResyncsWithANewConnectionAndANewSnapshot) {
    const std::string ok_snapshot =
        R"({"lastUpdateId":100,"bids":[["100","1"],["99","1"]],"asks":[["101","1"]]})";
    // The line member is the whole expected error output of a case without its line break. The two
    // roles name the endpoints that the venue of the case uses, so a feed that picked another
    // venue's endpoint would not reach the fakes.
    const struct {
        const char* name;
        std::string_view venue_id;
        Endpoint rest_role;
        Endpoint stream_role;
        std::string depth_target;
        std::string snapshot_target;
        FakeResponse first_snapshot;
        std::string last_event;
        std::string line;
    } cases[] = {
        // U continues, pu does not: only the futures rule breaks.
        {"futures chain broken in pu", "binance_usdm", Endpoint::BinanceUsdmRest, Endpoint::BinanceUsdmStream,
         "/public/stream?streams=btcusdt@depth@100ms", "/fapi/v1/depth?symbol=BTCUSDT&limit=1000",
         snapshot(ok_snapshot), depth_event(111, 115, 109, R"([["90","1"]])", "[]"),
         "binance depth BTCUSDT: depth sequence broken, resync"},
        // pu continues, U does not: only the spot rule breaks.
        {"spot chain broken in U", "binance_spot", Endpoint::BinanceSpotRest, Endpoint::BinanceSpotStream,
         "/stream?streams=btcusdt@depth@100ms", "/api/v3/depth?symbol=BTCUSDT&limit=1000",
         snapshot(ok_snapshot), depth_event(112, 115, 110, R"([["90","1"]])", "[]"),
         "binance depth BTCUSDT: depth sequence broken, resync"},
        {"first event after a gap", "binance_usdm", Endpoint::BinanceUsdmRest, Endpoint::BinanceUsdmStream,
         "/public/stream?streams=btcusdt@depth@100ms", "/fapi/v1/depth?symbol=BTCUSDT&limit=1000",
         snapshot(R"({"lastUpdateId":90,"bids":[],"asks":[]})"),
         depth_event(111, 115, 110, R"([["90","1"]])", "[]"),
         "binance depth BTCUSDT: depth gap after snapshot, resync"},
        {"venue error instead of a snapshot", "aster_usdm", Endpoint::AsterRest, Endpoint::AsterStream,
         "/stream?streams=btcusdt@depth@100ms", "/fapi/v1/depth?symbol=BTCUSDT&limit=1000",
         snapshot(R"({"code":-1121,"msg":"Invalid symbol."})", 400),
         depth_event(111, 115, 110, R"([["90","1"]])", "[]"),
         "binance depth BTCUSDT: depth snapshot without lastUpdateId"},
    };
    // In the first two cases the chain holds up to id 110. The last event then has U 111 with pu
    // 109, or U 112 with pu 110, so one rule fails while the other would pass. In the third case
    // the snapshot ends at 90 and the first usable event starts at 95, which leaves 91 to 94
    // uncovered. In the fourth case there is no id to start from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer ws(kPatient);
        FakeHttpServer http(kPatient);
        const ScopedEndpoints endpoints(
            {{c.rest_role, loopback_http(http.port())}, {c.stream_role, loopback_ws(ws.port())}});
        ws.set_default_script(every_connection({
            depth_event(95, 99, 94, R"([["98","9"]])", "[]"),
            depth_event(99, 105, 98, R"([["100","2"]])", "[]"),
            depth_event(106, 110, 105, "[]", R"([["102","1"]])"),
            c.last_event,
        }));
        // Answers the first request; the handler set below takes the later ones.
        http.push_response(c.first_snapshot);
        // The second snapshot makes every event but the last one stale.
        http.set_handler([](const RecordedRequest&) {
            // The last event spans 111 or starts at 112, so it connects to this snapshot in all
            // four cases. It adds bid 90 beside 95, while ask 102 belongs to the event ending at
            // 110 and must not appear beside 96.
            return snapshot(R"({"lastUpdateId":111,"bids":[["95","1"]],"asks":[["96","1"]]})");
        });
        auto book = std::make_shared<SharedBook>();
        FeedRun run;
        run.start_depth("BTCUSDT", row(c.venue_id), book);

        const bool resynced = eventually([&] {
            return http.requests().size() == 2 && bids_of(*book) == Levels{{90.0, 1.0}, {95.0, 1.0}} &&
                   asks_of(*book) == Levels{{96.0, 1.0}} && live_of(*book);
        });
        const std::string err = run.error_lines();

        EXPECT_TRUE(resynced) << ::testing::PrintToString(bids_of(*book));
        // Equality of the whole text also shows that the failure is reported once and that the
        // trade feed stays silent.
        EXPECT_EQ(err, c.line + "\n");
        // A resync must open the stream again as well as fetch a new snapshot, because the events
        // sent before the new snapshot are needed to connect to it.
        EXPECT_EQ(count_handshakes(ws, c.depth_target), 2u);
        // The trade stream is not restarted by a resync of the depth.
        EXPECT_EQ(ws.handshakes().size(), 3u);
        const auto requests = http.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].target, c.snapshot_target);
        EXPECT_EQ(requests[1].target, c.snapshot_target);
    }
}

// Both feeds write to the same standard error and their lines can mix in any order, so the depth
// lines are picked out by prefix before their order is checked. An empty text gives an empty list.
std::vector<std::string> lines_starting(const std::string& text, std::string_view prefix) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break still counts. For "a\nb" the second search finds
        // nothing, end becomes 3 and start becomes 4, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.starts_with(prefix)) out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// The trade stream receives the same close frame or bad text as the depth stream, so it fails and
// reports too. Only the depth lines are compared.
TEST(BinanceDepthFeed, AFailureTurnsTheBookOffAndKeepsItsLevelsUntilTheNextSnapshot) {
    const std::string ok_snapshot = R"({"lastUpdateId":100,"bids":[["100","1"]],"asks":[["101","2"]]})";
    const std::string no_id = "binance depth BTCUSDT: depth snapshot without lastUpdateId";
    // These texts also go through parse_json to build the expected lines, so the test does not
    // depend on the parser's wording.
    const std::string not_json = "not json";
    const std::string html = "<html>busy</html>";
    const struct {
        const char* name;
        WsAction stream;  // what every connection gets
        // One body per session, in order. The first loads the levels that must survive; in the
        // second case the next body fails to parse in its own right, which gives two different
        // parse errors in a row.
        std::vector<std::string> snapshots;
        std::vector<std::string> lines;  // the first depth lines, then only `no_id`
    } cases[] = {
        {"close frame",
         WsAction::close(1000, "bye"),
         {ok_snapshot},
         {"binance depth BTCUSDT: closed by server"}},
        {"stream text and snapshot body that are not JSON",
         WsAction::text(not_json),
         {ok_snapshot, html},
         {"binance depth BTCUSDT: " + parse_json(not_json).error().text,
          "binance depth BTCUSDT: " + parse_json(html).error().text}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer ws(kPatient);
        FakeHttpServer http(kPatient);
        const ScopedEndpoints endpoints({{Endpoint::BinanceUsdmRest, loopback_http(http.port())},
                                         {Endpoint::BinanceUsdmStream, loopback_ws(ws.port())}});
        ws.set_default_script(WsScript{.on_accept = {c.stream}});
        // The queued bodies serve the first sessions, one each, before the handler is asked.
        for (const std::string& body : c.snapshots) http.push_response(snapshot(body));
        // From then on the venue refuses the symbol, so the book never comes back.
        http.set_handler([](const RecordedRequest&) {
            return snapshot(R"({"code":-1121,"msg":"Invalid symbol."})", 400);
        });
        auto book = std::make_shared<SharedBook>();
        FeedRun run;
        run.start_depth("BTCUSDT", row("binance_usdm"), book);

        // One request more than the failures to be seen: the last of them has been reported.
        const bool failed = eventually(
            [&] { return http.requests().size() > c.snapshots.size() && !live_of(*book); }, 20'000ms);
        const std::string err = run.error_lines();

        EXPECT_TRUE(failed);
        // Checked again after the stop: the book has to stay off while bid 100 and ask 101 remain
        // from the first snapshot.
        EXPECT_FALSE(live_of(*book));
        EXPECT_EQ(bids_of(*book), (Levels{{100.0, 1.0}}));
        EXPECT_EQ(asks_of(*book), (Levels{{101.0, 2.0}}));
        const std::vector<std::string> lines = lines_starting(err, "binance depth ");
        // How many refused sessions fit in before the stop depends on timing, so the count has a
        // lower bound, and every line past the listed ones must be the missing id.
        ASSERT_GE(lines.size(), c.lines.size()) << err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], i < c.lines.size() ? c.lines[i] : no_id) << i;
        }
    }
}

// Sizes on this venue count contracts of 100 dollars, so coins are contracts times 100 divided by
// the price. The bid gives 5 * 100 / 50000 = 0.01, and the ask and the trade give 3 * 100 / 60000
// = 0.005. The event 9 to 12 spans snapshot id 10, so the levels of both sources are converted.
TEST(BinanceDepthFeed, CoinMarginedSizesArriveInCoins) {
    FakeWsServer ws(kPatient);
    FakeHttpServer http(kPatient);
    const ScopedEndpoints endpoints({{Endpoint::BinanceCoinmRest, loopback_http(http.port())},
                                     {Endpoint::BinanceCoinmStream, loopback_ws(ws.port())}});
    ws.set_default_script(every_connection({
        depth_event(9, 12, 8, "[]", R"([["60000","3"]])"),
        agg_trade("60000", "3", false),
    }));
    http.set_handler([](const RecordedRequest&) {
        return snapshot(R"({"lastUpdateId":10,"bids":[["50000","5"]],"asks":[]})");
    });
    auto book = std::make_shared<SharedBook>();
    FeedRun run;
    run.start_depth("BTCUSD_PERP", row("binance_coinm"), book);

    const bool converged = eventually([&] {
        return bids_of(*book) == Levels{{50000.0, 0.01}} && asks_of(*book) == Levels{{60000.0, 0.005}} &&
               prints_of(*book).size() == 1;
    });
    const std::string err = run.error_lines();

    EXPECT_TRUE(converged) << ::testing::PrintToString(bids_of(*book))
                           << ::testing::PrintToString(asks_of(*book));
    EXPECT_EQ(prints_of(*book), (std::vector<Print>{{60000.0, 0.005, true}}));
    // The stream names carry the symbol in lower case, while the snapshot query keeps it in upper
    // case. Unlike the USD-margined venue, this one uses the same path for both streams.
    EXPECT_EQ(targets_of(ws),
              (std::set<std::string>{"/stream?streams=btcusd_perp@depth@100ms",
                                     "/stream?streams=btcusd_perp@aggTrade/btcusd_perp@markPrice@1s"}));
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/dapi/v1/depth?symbol=BTCUSD_PERP&limit=1000");
    EXPECT_EQ(err, "");
}

// Starts the trade feed without a depth feed, so whatever shows up in the book comes from the
// trade stream. The futures session ends with a close frame and the spot session with cut-off
// JSON; both must lead to one error line and a new connection.
TEST(BinanceTradeFeed, RecordsTradesMarkPriceAndLatencyAndReconnectsAfterAFailure) {
    const struct {
        const char* name;
        std::string_view venue_id;
        Endpoint stream_role;
        std::string target;
        bool mark_stream;
        WsAction ending;
        std::string line;
    } cases[] = {
        {"futures", "binance_usdm", Endpoint::BinanceUsdmStream,
         "/market/stream?streams=btcusdt@aggTrade/btcusdt@markPrice@1s", true, WsAction::close(1000, "bye"),
         "binance trades BTCUSDT: closed by server"},
        {"spot", "binance_spot", Endpoint::BinanceSpotStream, "/stream?streams=btcusdt@aggTrade", false,
         WsAction::text("{\"data\":"), "binance trades BTCUSDT: " + parse_json("{\"data\":").error().text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer ws(kPatient);
        const ScopedEndpoints endpoints({{c.stream_role, loopback_ws(ws.port())}});
        WsScript first = every_connection({
            agg_trade("100.5", "0.3", false, now_ms() - 5'000),
            agg_trade("100.4", "1", true, now_ms() - 5'000),
        });
        // Spot has no mark-price stream, so the venue never sends one there.
        if (c.mark_stream) first.on_accept.push_back(WsAction::text(mark_price("100.25")));
        first.on_accept.push_back(c.ending);
        // Serves the first connection. The second has no trades queued for it, so the count stays
        // at two after the reconnect.
        ws.push_script(first);
        auto book = std::make_shared<SharedBook>();
        FeedRun run;
        run.start_trades("BTCUSDT", row(c.venue_id), book);

        // The second handshake proves that the failure was handled; the trades recorded before it
        // must still be in the book.
        const bool reconnected = ws.wait_for_handshakes(2, 10s);
        const bool recorded = eventually([&] { return prints_of(*book).size() == 2; });
        const std::string err = run.error_lines();

        EXPECT_TRUE(reconnected);
        ASSERT_TRUE(recorded);
        EXPECT_EQ(prints_of(*book), (std::vector<Print>{{100.5, 0.3, true}, {100.4, 1.0, false}}));
        with_book(*book, [&](const BookState& s) {
            EXPECT_EQ(s.mark_price, c.mark_stream ? std::optional<double>(100.25) : std::nullopt);
            ASSERT_TRUE(s.latency_ms.has_value());
            EXPECT_GE(*s.latency_ms, 5'000);
            // The book's live flag and levels belong to the depth feed.
            EXPECT_FALSE(s.live);
            EXPECT_TRUE(s.bids.empty());
            EXPECT_TRUE(s.asks.empty());
        });
        // The set merges both handshakes, so one entry means the reconnect asked for the same
        // streams.
        EXPECT_EQ(targets_of(ws), std::set<std::string>{c.target});
        EXPECT_EQ(err, c.line + "\n");
    }
}

TEST(BinanceDepthFeed, AbortClosesBothStreamsForGood) {
    FakeWsServer ws(kPatient);
    // Sits between the feed and the fake, since the stream endpoint below uses its port. It counts
    // the connections the client ends, while the handshakes still show up at the fake.
    ConnectionWatch watch(ws.port());
    FakeHttpServer http(kPatient);
    const ScopedEndpoints endpoints({{Endpoint::BinanceUsdmRest, loopback_http(http.port())},
                                     {Endpoint::BinanceUsdmStream, loopback_ws(watch.port())}});
    // No stream messages are scripted, so the book has to turn live on the snapshot alone.
    http.set_handler([](const RecordedRequest&) {
        return snapshot(R"({"lastUpdateId":1,"bids":[["100","1"]],"asks":[]})");
    });
    auto book = std::make_shared<SharedBook>();
    FeedRun run;
    run.start_depth("BTCUSDT", row("binance_usdm"), book);

    const bool both_open = ws.wait_for_handshakes(2, 10s) && eventually([&] { return live_of(*book); });
    // Read before the stop, so that the two closings counted later can be put down to the abort.
    const int ended_before = watch.ended_by_client();
    run.stop();
    // Two closings mean that aborting the depth task also ended the trade stream it had started.
    const bool both_closed = eventually([&] { return watch.ended_by_client() == 2; });
    // Longer than the pause between sessions: an orphaned trade task would have reconnected by now.
    std::this_thread::sleep_for(2500ms);
    const std::string err = run.error_lines();

    ASSERT_TRUE(both_open);
    EXPECT_EQ(ended_before, 0);
    EXPECT_TRUE(both_closed);
    // Still two after the pause: neither stream came back, and the request count below shows the
    // same for the snapshot.
    EXPECT_EQ(watch.accepted(), 2);
    EXPECT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace dudovevo
