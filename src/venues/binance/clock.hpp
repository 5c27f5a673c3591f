#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::binance {

// The COIN-M clock of the generic client.
inline constexpr TimeSource kCoinmTimeSource{Endpoint::BinanceCoinmRest, "/dapi/v1/time",
                                             TimeMember::ServerTime};

// The time path of the USD-M, spot and AsterDex clients (the spot API keeps its own); the reply's
// "serverTime" is read.
inline constexpr std::string_view time_path(bool spot) { return spot ? "/api/v3/time" : "/fapi/v1/time"; }

}  // namespace dudovevo::binance
