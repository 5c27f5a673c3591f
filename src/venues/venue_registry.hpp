#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dudovevo {

// One venue the terminal knows. The id is the text that goes on disk and on the wire.
struct VenueInfo {
    std::string_view id;
    std::string_view title;          // "Exchange: Market"
    std::string_view code;           // two capitals, shared by the venues of one exchange
    std::string_view kind;           // "F" futures, "S" spot
    std::uint8_t trading_supported;  // 0: viewing only, every connection is view-only
};

// The 44 venues in display order; constant, so readable from any thread without a lock.
std::span<const VenueInfo> venue_registry();

// Exact byte comparison; nullptr when the id is unknown (ids are case-sensitive).
const VenueInfo* find_venue(std::string_view id);

// A saved id the registry no longer knows falls back to the first row, vornex. The returned view
// points into the registry, so it outlives the argument.
std::string_view normalize_venue_id(std::string_view saved_id);

}  // namespace dudovevo
