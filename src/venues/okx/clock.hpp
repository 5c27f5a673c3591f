/*
 * Tells the shared clock code where the venue's time is read.
 */
#pragma once

#include "venues/server_clock.hpp"

namespace dudovevo::okx {

inline constexpr TimeSource kTimeSource{Endpoint::OkxRest, "/api/v5/public/time", TimeMember::OkxFirstDataTs};

}  // namespace dudovevo::okx
