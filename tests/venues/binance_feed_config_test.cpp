/*
 * Checks that the Binance-style feed rows are found by id and that the base addresses they give
 * are worked out at each call from the current endpoint settings.
 */
#include "venues/binance_feed_config.hpp"

#include <gtest/gtest.h>

#include "core/endpoints.hpp"

namespace dudovevo {
namespace {

// The match is case-sensitive, and an unknown id gives a null pointer, so callers must test the
// result before following it.
TEST(BinanceFeedConfigTest, FindsTheFourRowsByExactId) {
    for (const char* id : {"binance_usdm", "binance_spot", "binance_coinm", "aster_usdm"}) {
        SCOPED_TRACE(id);
        const BinanceFeedConfig* row = find_binance_feed_config(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->venue_id, id);
    }
    EXPECT_EQ(find_binance_feed_config("BINANCE_USDM"), nullptr);
    EXPECT_EQ(find_binance_feed_config("bybit_linear"), nullptr);
    EXPECT_EQ(binance_feed_configs().size(), 4u);
}

// The hosts are settings: an override made after start-up shows in the next base asked for.
TEST(BinanceFeedConfigTest, BasesFollowTheEndpointOverrides) {
    const BinanceFeedConfig& usdm = *find_binance_feed_config("binance_usdm");
    EXPECT_EQ(usdm.depth_ws_base(), "wss://fstream.binance.com/public/stream?streams=");
    EXPECT_EQ(usdm.trade_ws_base(), "wss://fstream.binance.com/market/stream?streams=");
    const BinanceFeedConfig& spot = *find_binance_feed_config("binance_spot");
    EXPECT_EQ(spot.depth_ws_base(), spot.trade_ws_base());

    // Each pair maps a default base to its replacement. Only the host part changes: the usdm depth
    // base keeps its /public/stream?streams= ending, and spot, which is not in the list, keeps its
    // default.
    ASSERT_TRUE(set_endpoint_overrides({
        {std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), "http://127.0.0.1:8001"},
        {std::string(endpoint_row(Endpoint::BinanceUsdmStream).base), "ws://127.0.0.1:8002"},
    }));
    EXPECT_EQ(usdm.rest_base(), "http://127.0.0.1:8001");
    EXPECT_EQ(usdm.depth_ws_base(), "ws://127.0.0.1:8002/public/stream?streams=");
    EXPECT_EQ(spot.rest_base(), endpoint_row(Endpoint::BinanceSpotRest).base);
    // Overrides outlive the test unless cleared, and later tests would then see the local
    // addresses. The checks above are EXPECTs, so a failed one still gets here.
    clear_endpoint_overrides();
    EXPECT_EQ(usdm.rest_base(), endpoint_row(Endpoint::BinanceUsdmRest).base);
}

}  // namespace
}  // namespace dudovevo
