#pragma once

#include <optional>

#include "core/venue_id.hpp"
#include "venues/server_clock.hpp"

namespace dudovevo {

// The public time endpoint that the generic client's server-time offset is measured against; none
// for a venue that takes the local clock as it is (or signs without a time stamp), and for the venues
// the generic client never serves (their own sessions keep their clocks).
std::optional<TimeSource> server_time_source(VenueId venue);

}  // namespace dudovevo
