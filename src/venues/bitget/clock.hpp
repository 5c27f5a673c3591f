/*
 * Says where Bitget's server time is requested and which reply member holds it.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::bitget {

inline constexpr TimeSource kTimeSource{Endpoint::BitgetRest, "/api/v2/public/time",
                                        TimeMember::DataServerTime};

}  // namespace dudovevo::bitget
