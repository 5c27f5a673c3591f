/*
 * Holds the feed settings of the four venues in one fixed table and builds base addresses from
 * them. A row stores an endpoint role and a path; the two are joined when a base is asked for.
 * Lookups return views into the table, which lives as long as the program, so callers may keep
 * them.
 */
#include "venues/binance/feed_config.hpp"

#include <array>

namespace dudovevo {

namespace {

// Values are matched to the fields of BinanceFeedConfig by position, so reordering its fields
// means reordering each row.
constexpr std::array<BinanceFeedConfig, 4> kRows{{
    // Only USD-M splits its streams: depth on "public", trades and mark price on "market".
    {VenueId::BinanceUsdm, Endpoint::BinanceUsdmRest, "/fapi/v1/depth", Endpoint::BinanceUsdmStream,
     "/public/stream?streams=", "/market/stream?streams=", false, false},
    {VenueId::BinanceSpot, Endpoint::BinanceSpotRest, "/api/v3/depth", Endpoint::BinanceSpotStream,
     "/stream?streams=", "/stream?streams=", true, false},
    {VenueId::BinanceCoinm, Endpoint::BinanceCoinmRest, "/dapi/v1/depth", Endpoint::BinanceCoinmStream,
     "/stream?streams=", "/stream?streams=", false, true},
    {VenueId::AsterUsdm, Endpoint::AsterRest, "/fapi/v1/depth", Endpoint::AsterStream,
     "/stream?streams=", "/stream?streams=", false, false},
}};

}  // namespace

std::string BinanceFeedConfig::rest_base() const { return endpoint(rest_role); }

std::string BinanceFeedConfig::depth_ws_base() const {
    return endpoint(stream_role) + std::string(depth_ws_path);
}

std::string BinanceFeedConfig::trade_ws_base() const {
    return endpoint(stream_role) + std::string(trade_ws_path);
}

std::span<const BinanceFeedConfig> binance_feed_configs() { return kRows; }

// Gives a null pointer for a venue outside the table, so callers have to check before using the
// row.
const BinanceFeedConfig* find_binance_feed_config(VenueId venue) {
    for (const BinanceFeedConfig& row : kRows) {
        if (row.venue == venue) return &row;
    }
    return nullptr;
}

}  // namespace dudovevo
