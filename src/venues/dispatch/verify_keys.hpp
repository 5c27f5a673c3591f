#pragma once

#include "core/venue_id.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// The key check of a generic futures client's venue; a venue without a check of its own takes
// KuCoin's.
KeyCheckArm key_check_arm(VenueId venue);

}  // namespace dudovevo
