/*
 * Names the REST call and reply member that give the venue's server time.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::weex {

inline constexpr TimeSource kTimeSource{Endpoint::WeexRest, "/capi/v3/market/time", TimeMember::ServerTime};

}  // namespace dudovevo::weex
