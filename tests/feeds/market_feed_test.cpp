#include "feeds/market_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/fake_ws_server.hpp"
#include "venues/dispatch/market_connector.hpp"
#include "venues/venue_registry.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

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
        EXPECT_EQ(kBinanceIds.count(id) + kBybitIds.count(id), 0u);
    }
}

TEST(MarketFeed, EveryRegistryVenueAndEveryUnknownIdIsRouted) {
    const std::set<std::string_view> generic = generic_set();
    std::size_t generic_rows = 0;
    for (const VenueInfo& venue : venue_registry()) {
        SCOPED_TRACE(std::string(venue.id));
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
    ConnectorLookups lookups;
    lookups.kucoin_url = "wss://ws-api.example/?token=t&connectId=1";
    lookups.kucoin_ping_every_secs = 18;
    lookups.lighter_market_id = 1;
    lookups.hl_spot_coin = "@107";
    const std::set<std::string_view> generic = generic_set();
    std::vector<std::string_view> ids;
    for (const VenueInfo& venue : venue_registry()) ids.push_back(venue.id);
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
        if (r.payload.find("books") == std::string::npos) return std::vector<WsAction>{};
        return std::vector<WsAction>{
            WsAction::text(R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"snapshot",)"
                           R"("data":[{"bids":[["100","1"]],"asks":[["101","2"]]}]})")};
    }});
    const ScopedEndpoints endpoints({{Endpoint::OkxPublicStream, loopback_ws(ws.port())}});
    auto book = std::make_shared<SharedBook>();
    Runtime rt(2);
    TaskHandle task = spawn_market_feed(rt, VenueId::OkxSwap, "BTC-USDT-SWAP", "0.1", book);
    EXPECT_FALSE(task.empty());
    const bool filled = eventually([&] {
        return with_book(*book,
                         [](const BookState& s) { return s.live && !s.bids.empty() && !s.asks.empty(); });
    });
    task = {};
    EXPECT_TRUE(filled);
    ASSERT_FALSE(ws.received().empty());
    EXPECT_NE(ws.received().front().payload.find("BTC-USDT-SWAP"), std::string::npos);
    EXPECT_EQ(with_book(*book, [](const BookState& s) { return side_levels(s.bids); }),
              (std::map<double, double>{{100, 1}}));
}

}  // namespace
}  // namespace dudovevo
