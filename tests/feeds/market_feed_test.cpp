/*
 * Checks how a venue is routed to its feed and how a spawned feed of each kind ends. The first
 * tests compare the registry, the generic venue list and the connector builder, which must agree
 * on the same ids. The rest spawn real feeds, point their endpoints at loopback fakes and then
 * abort them while reading, abort them in the reconnect pause, or stop the runtime beneath them. A
 * connection watch in front of the WebSocket fake tells whether the client closed what it opened.
 * The last test runs eight feeds at once.
 */
#include "feeds/market_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/connection_watch.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/streaming_ws_server.hpp"
#include "venues/dispatch/market_connector.hpp"
#include "venues/venue_registry.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

// Written out by hand and not derived from the traits, so that the routing test has something
// independent to compare with.
const std::set<std::string_view> kBinanceIds = {"binance_usdm", "binance_spot", "binance_coinm",
                                                "aster_usdm"};
const std::set<std::string_view> kBybitIds = {"bybit_linear", "bybit_spot"};

std::set<std::string_view> generic_set() {
    std::set<std::string_view> out;
    for (const VenueId venue : generic_feed_venues()) out.insert(stored_id(venue));
    return out;
}

TEST(MarketFeed, GenericVenuesAreThe37InRegistryOrder) {
    const auto ids = generic_feed_venues();
    ASSERT_EQ(ids.size(), 37u);
    // Spot checks at both ends and in the middle catch a shifted list. The sort check below
    // compares enum values, so the list must also follow the order in which VenueId declares its
    // venues.
    EXPECT_EQ(ids.front(), VenueId::OkxSwap);
    EXPECT_EQ(ids[13], VenueId::Hyperliquid);
    EXPECT_EQ(ids[14], VenueId::HlSpot);
    EXPECT_EQ(ids.back(), VenueId::WeexUsdt);
    EXPECT_EQ(generic_set().size(), 37u) << "no id twice";
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (const VenueId venue : ids) {
        const std::string_view id = stored_id(venue);
        SCOPED_TRACE(std::string(id));
        EXPECT_NE(find_venue(id), nullptr);
        // No id may stand in two groups. The routing test below relies on this, since it lets the
        // generic set override the other two.
        EXPECT_EQ(kBinanceIds.count(id) + kBybitIds.count(id), 0u);
    }
}

TEST(MarketFeed, EveryRegistryVenueAndEveryUnknownIdIsRouted) {
    const std::set<std::string_view> generic = generic_set();
    std::size_t generic_rows = 0;
    for (const VenueInfo& venue : venue_registry()) {
        SCOPED_TRACE(std::string(venue.id));
        // Vornex is the expectation for whatever none of the three sets claims. With 44 rows, 37
        // generic, four for Binance depth and two for Bybit, one row is left for it.
        FeedKind expected = FeedKind::Vornex;
        if (kBinanceIds.count(venue.id) != 0) expected = FeedKind::BinanceDepth;
        if (kBybitIds.count(venue.id) != 0) expected = FeedKind::Bybit;
        if (generic.count(venue.id) != 0) {
            expected = FeedKind::Generic;
            ++generic_rows;
        }
        EXPECT_EQ(traits(venue_or_vornex(venue.id)).feed, expected);
    }
    EXPECT_EQ(venue_registry().size(), 44u);
    EXPECT_EQ(generic_rows, 37u);
    EXPECT_EQ(traits(venue_or_vornex("vornex")).feed, FeedKind::Vornex);

    struct Case {
        std::string_view id;
        FeedKind kind;
    };
    // Ids must match exactly: another letter case, a space at either end, a bare prefix such as
    // "okx" or an extra character all fall back to Vornex, and none is matched to its nearest
    // venue.
    const Case unknown[] = {
        {"", FeedKind::Vornex},          {"unknown", FeedKind::Vornex},
        {"OKX_SWAP", FeedKind::Vornex},  {"okx_swap ", FeedKind::Vornex},
        {" okx_swap", FeedKind::Vornex}, {"okx", FeedKind::Vornex},
        {"binance", FeedKind::Vornex},   {"Binance_usdm", FeedKind::Vornex},
        {"bybit", FeedKind::Vornex},     {"bybit_linear2", FeedKind::Vornex},
        {"hl_spot_", FeedKind::Vornex},  {"vornex_", FeedKind::Vornex},
    };
    for (const Case& c : unknown) {
        SCOPED_TRACE(std::string(c.id));
        // Stored ids are read at the boundary: one that names no venue is vornex.
        EXPECT_EQ(traits(venue_or_vornex(c.id)).feed, c.kind);
    }
}

// The feed list and the connectors must name the same venues, or a column would get a feed that
// fails on every attempt.
TEST(MarketFeed, GenericVenuesAreExactlyTheVenuesWithAConnector) {
    // Values that are looked up before a connector is built. They are filled in here so that a
    // missing lookup cannot be the cause of a missing connector.
    ConnectorLookups lookups;
    lookups.kucoin_url = "wss://ws-api.example/?token=t&connectId=1";
    lookups.kucoin_ping_every_secs = 18;
    lookups.lighter_market_id = 1;
    lookups.hl_spot_coin = "@107";
    const std::set<std::string_view> generic = generic_set();
    std::vector<std::string_view> ids;
    for (const VenueInfo& venue : venue_registry()) ids.push_back(venue.id);
    // These ids resolve to Vornex, which has no generic connector, and they are absent from the
    // generic set, so both sides of the comparison below are false.
    for (std::string_view extra : {"unknown", "OKX_SWAP", ""}) ids.push_back(extra);
    for (std::string_view id : ids) {
        SCOPED_TRACE(std::string(id));
        const auto connector =
            build_market_connector(venue_or_vornex(id), "BTC-USDT", 1'700'000'000'000, lookups);
        EXPECT_EQ(connector.has_value(), generic.count(id) != 0);
    }
}

TEST(MarketFeed, DefaultStepText) { EXPECT_EQ(default_step_text(), "0.01"); }

// Through the real OKX connector, so the connector, the routing and the feed meet once.
TEST(MarketFeed, SpawnStartsTheGenericFeedOfAGenericVenue) {
    FakeWsServer ws;
    ws.push_script({.on_message = [](const WsReceived& r) {
        // The book is sent only in answer to a message that names "books", so a filled book proves
        // that the connector's own subscription reached the server.
        if (r.payload.find("books") == std::string::npos) return std::vector<WsAction>{};
        return std::vector<WsAction>{
            WsAction::text(R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"snapshot",)"
                           R"("data":[{"bids":[["100","1"]],"asks":[["101","2"]]}]})")};
    }});
    // Must be in place before the feed is spawned and stay until it has ended, since the feed
    // looks up its stream address through it, on reconnects too.
    const ScopedEndpoints endpoints({{Endpoint::OkxPublicStream, loopback_ws(ws.port())}});
    auto book = std::make_shared<SharedBook>();
    Runtime rt(2);
    TaskHandle task = spawn_market_feed(rt, VenueId::OkxSwap, "BTC-USDT-SWAP", "0.1", book);
    EXPECT_FALSE(task.empty());
    const bool filled = eventually([&] {
        return with_book(*book,
                         [](const BookState& s) { return s.live && !s.bids.empty() && !s.asks.empty(); });
    });
    // Ends the feed before the checks, so that the recorded messages and the book no longer change
    // under them.
    task = {};
    EXPECT_TRUE(filled);
    ASSERT_FALSE(ws.received().empty());
    EXPECT_NE(ws.received().front().payload.find("BTC-USDT-SWAP"), std::string::npos);
    EXPECT_EQ(with_book(*book, [](const BookState& s) { return side_levels(s.bids); }),
              (std::map<double, double>{{100, 1}}));
}

// Far longer than the waits in these tests, so a fake does not time out on a quiet connection and
// end it before the client does.
const LoopbackOptions kPatient{.op_timeout = std::chrono::seconds{60}};

// One feed of each kind against silent loopback fakes: the WebSocket server (behind a watch that
// counts the connections the client ends) and, for Binance, the snapshot.
struct KindCase {
    VenueId venue;
    const char* symbol;
    Endpoint stream;
    std::size_t connections;  // the Binance depth feed opens the trade stream too
};

const KindCase kKinds[] = {
    {VenueId::OkxSwap, "BTC-USDT-SWAP", Endpoint::OkxPublicStream, 1},
    {VenueId::BinanceUsdm, "BTCUSDT", Endpoint::BinanceUsdmStream, 2},
    {VenueId::BybitLinear, "BTCUSDT", Endpoint::BybitStream, 1},
    {VenueId::Vornex, "BTC-SWAP-USDT", Endpoint::VornexQuoteStream, 1},
};

// The fakes for one feed kind. Members are built in the order they are declared, and the watch
// takes the port of the running WebSocket fake, so ws must stay above watch.
struct KindFakes {
    KindFakes() : watch(ws.port()) {
        http.set_handler([](const RecordedRequest&) {
            return FakeResponse{.status = 200,
                                .headers = {{"Content-Type", "application/json"}},
                                .body = R"({"lastUpdateId":1,"bids":[["100","1"]],"asks":[]})"};
        });
    }

    // Where the kind's feed finds these fakes.
    std::map<Endpoint, std::string> bases(const KindCase& c) const {
        // The stream address is that of the watch and not of the server behind it. A feed sent
        // straight to the server would work, but its closed connections would not be counted.
        std::map<Endpoint, std::string> out{{c.stream, loopback_ws(watch.port())}};
        if (c.venue == VenueId::BinanceUsdm) out[Endpoint::BinanceUsdmRest] = loopback_http(http.port());
        if (c.venue == VenueId::Vornex) out[Endpoint::VornexWebOrigin] = "https://web.vornex.test";
        return out;
    }

    FakeWsServer ws{kPatient};
    FakeHttpServer http{kPatient};
    ConnectionWatch watch;
};

std::string venue_label(VenueId venue) { return std::string(stored_id(venue)); }

TEST(MarketFeed, AbortWhileReadingEndsEveryKindAtOnceAndClosesItsConnections) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(venue_label(c.venue));
        KindFakes fakes;
        const ScopedEndpoints endpoints(fakes.bases(c));
        auto book = std::make_shared<SharedBook>();
        Runtime rt(2);
        testing::internal::CaptureStderr();
        TaskHandle task = spawn_market_feed(rt, c.venue, c.symbol, "0.1", book);
        // For Binance both the depth and the trade stream must be up. An abort after the first
        // alone would leave the second out of the check.
        const bool open = fakes.ws.wait_for_handshakes(c.connections, std::chrono::seconds{10});
        // Past the handshakes the feed sits in its read.
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
        task.abort();
        const bool ended = eventually([&] { return task.finished(); });
        const bool closed =
            eventually([&] { return fakes.watch.ended_by_client() == static_cast<int>(c.connections); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(open);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(closed);
        // As many accepted connections as expected and no more: the abort did not lead to a
        // reconnect.
        EXPECT_EQ(fakes.watch.accepted(), static_cast<int>(c.connections));
    }
}

// Every connection is dropped at once, so the feed spends its time in the pause before the next.
TEST(MarketFeed, AbortDuringTheReconnectPauseEndsTheFeedBeforeItReconnects) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(venue_label(c.venue));
        KindFakes fakes;
        const ScopedEndpoints endpoints(fakes.bases(c));
        // Applies to every connection and not just the first, so a feed that went on after the
        // abort would connect again and raise the handshake count.
        fakes.ws.set_default_script({.on_accept = {WsAction::drop()}});
        auto book = std::make_shared<SharedBook>();
        Runtime rt(2);
        testing::internal::CaptureStderr();
        TaskHandle task = spawn_market_feed(rt, c.venue, c.symbol, "0.1", book);
        // The Binance depth session asks for its snapshot before it reads and sees the drop.
        const bool dropped =
            fakes.ws.wait_for_handshakes(c.connections, std::chrono::seconds{10}) &&
            (c.venue != VenueId::BinanceUsdm || eventually([&] { return !fakes.http.requests().empty(); }));
        // Time for the feed to notice the drop and enter its pause. Of the shortest pause, 1 s,
        // about 800 ms are then left, so finishing within 500 ms cannot be the pause simply
        // running out.
        std::this_thread::sleep_for(std::chrono::milliseconds{200});
        const std::size_t before = fakes.ws.handshakes().size();
        task.abort();
        // Well inside the rest of the pause (1 s for Vornex, 2 s for the others): the abort cut it short.
        const bool ended = eventually([&] { return task.finished(); }, std::chrono::milliseconds{500});
        // Longer than the longest pause of 2 s. A reconnect that the abort failed to cancel would
        // have happened by now and would show against the count taken before.
        std::this_thread::sleep_for(std::chrono::milliseconds{2'500});
        (void)testing::internal::GetCapturedStderr();
        EXPECT_TRUE(dropped);
        EXPECT_TRUE(ended);
        EXPECT_EQ(fakes.ws.handshakes().size(), before);
    }
}

// The runtime goes while the feeds of every kind read: their frames and connections go with it.
TEST(MarketFeed, RuntimeStopWithFeedsRunningDropsThemAndTheirConnections) {
    std::vector<std::unique_ptr<KindFakes>> fakes;
    std::map<Endpoint, std::string> bases;
    for (const KindCase& c : kKinds) {
        fakes.push_back(std::make_unique<KindFakes>());
        // merge() keeps the entry already there when a key comes twice. The four kinds use
        // different endpoints, so none is lost and one scope can serve all the feeds.
        bases.merge(fakes.back()->bases(c));
    }
    const ScopedEndpoints endpoints(bases);
    auto rt = std::make_unique<Runtime>(2);
    // Weak pointers let the test see whether the books were freed without keeping them alive
    // itself.
    std::vector<std::weak_ptr<SharedBook>> books;
    std::vector<TaskHandle> tasks;
    testing::internal::CaptureStderr();
    for (const KindCase& c : kKinds) {
        auto book = std::make_shared<SharedBook>();
        books.push_back(book);
        // The book is moved in, so the test holds no strong reference. One left here would make
        // the expired() check fail whatever the runtime did.
        tasks.push_back(spawn_market_feed(*rt, c.venue, c.symbol, "0.1", std::move(book)));
    }
    for (std::size_t i = 0; i < fakes.size(); ++i) {
        SCOPED_TRACE(venue_label(kKinds[i].venue));
        EXPECT_TRUE(fakes[i]->ws.wait_for_handshakes(kKinds[i].connections, std::chrono::seconds{10}));
    }
    // The order matters: the runtime stops first, then the handles let go of their tasks, then the
    // runtime is destroyed. None of the tasks is aborted through its handle, so what ends the
    // feeds is the runtime itself.
    rt->stop();
    for (auto& task : tasks) task.detach();
    rt.reset();
    (void)testing::internal::GetCapturedStderr();
    for (std::size_t i = 0; i < fakes.size(); ++i) {
        SCOPED_TRACE(venue_label(kKinds[i].venue));
        // An expired book means that the coroutine frame that owned it was destroyed, even though
        // the feed never ran to its end.
        EXPECT_TRUE(books[i].expired());
        const int connections = static_cast<int>(kKinds[i].connections);
        EXPECT_TRUE(eventually([&] { return fakes[i]->watch.ended_by_client() == connections; }));
    }
}

// Eight feeds over two lanes take their streams at once: each book ends with its stream's last diff.
TEST(MarketFeed, EightFeedsAtOnceOnTwoLanesEachEndWithTheirStream) {
    constexpr int kFeeds = 8;
    constexpr std::size_t kDiffs = 2'000;
    StreamingWsServer server([](std::string_view) -> FrameSource {
        // Frame 0 is the snapshot with bid 100 at size 1. Frames 1 to 2,000 set that same bid to
        // sequence + 1, so frame 1 gives size 2 and the last gives 2,001. After that there are no
        // more frames.
        return [](std::size_t sequence) -> std::optional<std::string> {
            if (sequence == 0) {
                return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"snapshot","data":[{)"
                       R"("asks":[["200","1","0","1"]],"bids":[["100","1","0","1"]],)"
                       R"("ts":"1700000000000","checksum":0}]})";
            }
            if (sequence > kDiffs) return std::nullopt;
            return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"update","data":[{)"
                   R"("asks":[],"bids":[["100",")" +
                   std::to_string(sequence + 1) + R"(","0","1"]],"ts":"1700000000000","checksum":0}]})";
        };
    });
    const ScopedEndpoints endpoints({{Endpoint::OkxPublicStream, loopback_ws(server.port())}});
    Runtime rt(2);
    std::vector<std::shared_ptr<SharedBook>> books;
    std::vector<TaskHandle> tasks;
    for (int i = 0; i < kFeeds; ++i) {
        books.push_back(std::make_shared<SharedBook>());
        tasks.push_back(spawn_market_feed(rt, VenueId::OkxSwap, "BTC-USDT-SWAP", "0.1", books.back()));
    }
    for (int i = 0; i < kFeeds; ++i) {
        SCOPED_TRACE("feed " + std::to_string(i));
        EXPECT_TRUE(eventually([&] {
            return with_book(*books[i], [](const BookState& s) {
                // Only the last diff carries size 2,001, so equality means the stream was read to
                // its end. The comparison takes in the whole side, so a stray second level would
                // fail it.
                return s.live && side_levels(s.bids) == std::map<double, double>{{100, kDiffs + 1}};
            });
        }));
    }
    // Exactly one handshake per feed: none lost its connection and started over, which would also
    // have ended in the right book.
    EXPECT_EQ(server.handshakes(), static_cast<std::size_t>(kFeeds));
    // All are aborted before the first wait, so the feeds shut down side by side on the two lanes.
    for (auto& task : tasks) task.abort();
    for (int i = 0; i < kFeeds; ++i) EXPECT_TRUE(eventually([&] { return tasks[i].finished(); }));
}

}  // namespace
}  // namespace dudovevo
