#pragma once

#include <ostream>

#include "core/venue_id.hpp"

namespace dudovevo {

// Venues in test traces and failure messages by their stored ids.
inline std::ostream& operator<<(std::ostream& os, VenueId venue) { return os << stored_id(venue); }

}  // namespace dudovevo
