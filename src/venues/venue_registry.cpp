/*
 * Builds a constant table of venue rows from the traits on first use and answers lookups by enum
 * or stored id from it. The yes/no queries turn the id into a VenueId and read the traits
 * directly.
 */
#include "venues/venue_registry.hpp"

#include <array>

#include "venues/venue_traits.hpp"

namespace dudovevo {

namespace {

std::array<VenueInfo, kVenueCount> make_rows() {
    std::array<VenueInfo, kVenueCount> rows{};
    for (std::size_t i = 0; i < kVenueCount; ++i) {
        const VenueId venue = all_venues()[i];
        const VenueTraits t = traits(venue);
        rows[i] = VenueInfo{venue,
                            stored_id(venue),
                            t.title,
                            t.code,
                            t.kind == MarketKind::Spot ? "S" : "F",
                            static_cast<std::uint8_t>(t.trading_supported ? 1 : 0)};
    }
    return rows;
}

const std::array<VenueInfo, kVenueCount>& rows() {
    // A function-local static is initialised once even when threads race, and its rows never move,
    // so pointers and views into them stay valid.
    static const std::array<VenueInfo, kVenueCount> kRows = make_rows();
    return kRows;
}

}  // namespace

std::span<const VenueInfo> venue_registry() { return rows(); }

// Indexes by enum value, so all_venues() must list the venues in enum order.
const VenueInfo& venue_info(VenueId venue) { return rows()[static_cast<std::size_t>(venue)]; }

const VenueInfo* find_venue(std::string_view id) {
    const auto venue = find_venue_id(id);
    return venue ? &venue_info(*venue) : nullptr;
}

std::string_view normalize_venue_id(std::string_view saved_id) {
    return stored_id(venue_or_vornex(saved_id));
}

bool venue_has_trading(std::string_view venue_id) {
    const auto venue = find_venue_id(venue_id);
    return venue && traits(*venue).key_trading;
}

bool venue_needs_passphrase(std::string_view venue_id) {
    const auto venue = find_venue_id(venue_id);
    return venue && traits(*venue).needs_passphrase;
}

bool venue_is_view_only(std::string_view venue_id) {
    const auto venue = find_venue_id(venue_id);
    // False also for an unknown id, so false does not prove that a venue can trade.
    return venue && !traits(*venue).trading_supported;
}

}  // namespace dudovevo
