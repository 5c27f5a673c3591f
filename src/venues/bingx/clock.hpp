/*
 * Names the BingX REST path and reply member that give the server's time.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::bingx {

inline constexpr TimeSource kTimeSource{Endpoint::BingxRest, "/openApi/swap/v2/server/time",
                                        TimeMember::DataServerTime};

}  // namespace dudovevo::bingx
