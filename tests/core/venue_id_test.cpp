/*
 * Checks the link between VenueId values and their stored text ids in both directions. One test
 * walks the whole of all_venues(), the other probes exact matching and the fallback for unknown
 * text.
 */
#include "core/venue_id.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dudovevo {
namespace {

TEST(VenueIdTest, EveryVenueRoundTripsThroughItsStoredId) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < all_venues().size(); ++i) {
        const VenueId venue = all_venues()[i];
        SCOPED_TRACE(std::string{stored_id(venue)});
        // The enum value doubles as the index in all_venues(), so the enumerators and the list
        // must keep the same order.
        EXPECT_EQ(static_cast<std::size_t>(venue), i);
        EXPECT_TRUE(seen.insert(stored_id(venue)).second) << "duplicate stored id";
        EXPECT_EQ(find_venue_id(stored_id(venue)), venue);
    }
    EXPECT_EQ(seen.size(), 44u);
}

TEST(VenueIdTest, StoredIdsMatchExactlyAndUnknownOnesReadAsVornex) {
    struct Case {
        std::string_view text;
        std::optional<VenueId> venue;
    };
    const Case cases[] = {
        {"vornex", VenueId::Vornex},
        {"binance_usdm", VenueId::BinanceUsdm},
        {"grvt_perp", VenueId::GrvtPerp},
        {"weex_usdt", VenueId::WeexUsdt},
        {"Binance_usdm", std::nullopt},
        {"okx_swap ", std::nullopt},
        {"okx", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.text});
        EXPECT_EQ(find_venue_id(c.text), c.venue);
        // Only find_venue_id can tell a real "vornex" from unknown text such as "okx"; here both
        // give Vornex.
        EXPECT_EQ(venue_or_vornex(c.text), c.venue.value_or(VenueId::Vornex));
    }
}

}  // namespace
}  // namespace dudovevo
