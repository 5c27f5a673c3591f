#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::bybit {

// The reply's "time" is read.
inline constexpr std::string_view kTimePath = "/v5/market/time";

}  // namespace dudovevo::bybit
