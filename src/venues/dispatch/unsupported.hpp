#pragma once

#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"

namespace dudovevo {

// The error of an operation a venue's client cannot carry: "{operation} через {label} ещё не
// подключено".
Error unsupported(std::string_view operation, VenueId venue);

}  // namespace dudovevo
