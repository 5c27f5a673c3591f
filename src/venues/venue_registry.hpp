#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/venue_id.hpp"

namespace dudovevo {

// One venue the terminal knows, as the registry lists it. The id is the text that goes on disk.
struct VenueInfo {
    VenueId venue;
    std::string_view id;
    std::string_view title;          // "Exchange: Market"
    std::string_view code;           // two capitals, shared by the venues of one exchange
    std::string_view kind;           // "F" futures, "S" spot
    std::uint8_t trading_supported;  // 0: viewing only, every connection is view-only
};

// The 44 venues in display order; constant, so readable from any thread without a lock.
std::span<const VenueInfo> venue_registry();

const VenueInfo& venue_info(VenueId venue);

// Exact byte comparison; nullptr when the id is unknown (ids are case-sensitive).
const VenueInfo* find_venue(std::string_view id);

// A saved id the registry no longer knows falls back to the first row, vornex. The returned view
// points into the registry, so it outlives the argument.
std::string_view normalize_venue_id(std::string_view saved_id);

// By stored id; false for an id no venue has.
// Trades through API keys and a private client (the Vornex venue trades through its web session,
// the viewing-only venues not at all).
bool venue_has_trading(std::string_view venue_id);
// Keys need a third credential (a pass phrase; for grvt_perp the trading account id).
bool venue_needs_passphrase(std::string_view venue_id);
// Every connection of the venue is view-only.
bool venue_is_view_only(std::string_view venue_id);

}  // namespace dudovevo
