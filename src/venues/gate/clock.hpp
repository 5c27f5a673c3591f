/*
 * Tells the server clock which Gate endpoint and reply member give the time.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::gate {

inline constexpr TimeSource kTimeSource{Endpoint::GateRest, "/api/v4/spot/time", TimeMember::ServerTimeSnake};

}  // namespace dudovevo::gate
