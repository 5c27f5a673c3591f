/*
 * Names the futures REST path KuCoin's server time is read from.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::kucoin {

inline constexpr TimeSource kTimeSource{Endpoint::KucoinFuturesRest, "/api/v1/timestamp", TimeMember::Data};

}  // namespace dudovevo::kucoin
