#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"

namespace dudovevo {

// One venue that speaks the Binance REST and stream dialect. The hosts are settings, so a row holds
// the endpoint roles and the bases are read from the endpoints table each time they are asked for.
struct BinanceFeedConfig {
    VenueId venue;
    Endpoint rest_role;
    std::string_view depth_path;  // appended to rest_base()
    Endpoint stream_role;
    std::string_view depth_ws_path;  // appended to the stream base; the stream names follow
    std::string_view trade_ws_path;
    bool is_spot = false;
    bool is_coin_margined = false;  // sizes come in contracts

    std::string rest_base() const;
    std::string depth_ws_base() const;
    std::string trade_ws_base() const;
};

// binance_usdm, binance_spot, binance_coinm and aster_usdm, in that order.
std::span<const BinanceFeedConfig> binance_feed_configs();

// The row of a venue of that dialect, or null for any other venue.
const BinanceFeedConfig* find_binance_feed_config(VenueId venue);

}  // namespace dudovevo
