/*
 * Names the endpoint and reply member that give Phemex's server time.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::phemex {

inline constexpr TimeSource kTimeSource{Endpoint::PhemexRest, "/public/time", TimeMember::DataServerTime};

}  // namespace dudovevo::phemex
