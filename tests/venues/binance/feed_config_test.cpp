#include "venues/binance/feed_config.hpp"

#include <gtest/gtest.h>

#include "core/endpoints.hpp"

namespace dudovevo {
namespace {

TEST(BinanceFeedConfigTest, FindsTheFourRowsByVenue) {
    for (const VenueId venue :
         {VenueId::BinanceUsdm, VenueId::BinanceSpot, VenueId::BinanceCoinm, VenueId::AsterUsdm}) {
        SCOPED_TRACE(stored_id(venue));
        const BinanceFeedConfig* row = find_binance_feed_config(venue);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->venue, venue);
    }
    // A text that names no venue reads as vornex at the boundary, which has no row.
    EXPECT_EQ(find_binance_feed_config(venue_or_vornex("BINANCE_USDM")), nullptr);
    EXPECT_EQ(find_binance_feed_config(VenueId::BybitLinear), nullptr);
    EXPECT_EQ(binance_feed_configs().size(), 4u);
}

// The hosts are settings: an override made after start-up shows in the next base asked for.
TEST(BinanceFeedConfigTest, BasesFollowTheEndpointOverrides) {
    const BinanceFeedConfig& usdm = *find_binance_feed_config(VenueId::BinanceUsdm);
    EXPECT_EQ(usdm.depth_ws_base(), "wss://fstream.binance.com/public/stream?streams=");
    EXPECT_EQ(usdm.trade_ws_base(), "wss://fstream.binance.com/market/stream?streams=");
    const BinanceFeedConfig& spot = *find_binance_feed_config(VenueId::BinanceSpot);
    EXPECT_EQ(spot.depth_ws_base(), spot.trade_ws_base());

    ASSERT_TRUE(set_endpoint_overrides({
        {std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), "http://127.0.0.1:8001"},
        {std::string(endpoint_row(Endpoint::BinanceUsdmStream).base), "ws://127.0.0.1:8002"},
    }));
    EXPECT_EQ(usdm.rest_base(), "http://127.0.0.1:8001");
    EXPECT_EQ(usdm.depth_ws_base(), "ws://127.0.0.1:8002/public/stream?streams=");
    EXPECT_EQ(spot.rest_base(), endpoint_row(Endpoint::BinanceSpotRest).base);
    clear_endpoint_overrides();
    EXPECT_EQ(usdm.rest_base(), endpoint_row(Endpoint::BinanceUsdmRest).base);
}

}  // namespace
}  // namespace dudovevo
