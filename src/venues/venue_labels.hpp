#pragma once

#include <string>
#include <string_view>

#include "core/venue_id.hpp"

namespace dudovevo {

// Prefix of the generic venue client's log lines.
std::string_view venue_short_label(VenueId venue);

// True when the generic venue client of this venue has no private user-data WebSocket.
bool lacks_private_stream(VenueId venue);

// True when a futures venue's private stream keeps its rows current by itself; the frame polls the
// others every 3 s.
bool has_complete_private_stream(VenueId venue);

// Code and kind, e.g. "BN F"; "?" for an id the registry does not know.
std::string venue_badge(std::string_view venue_id);

// Base coin of a spot or futures symbol: the text before the first "_", "-" or "/", otherwise the
// symbol without a trailing USDT or USDC.
std::string base_coin(std::string_view symbol);

}  // namespace dudovevo
