#pragma once

#include <span>
#include <string_view>

#include "core/venue_id.hpp"

namespace dudovevo {

// The coins a spot account's balance is counted in, compared exactly.
std::span<const std::string_view> spot_quote_coins(VenueId venue);

}  // namespace dudovevo
