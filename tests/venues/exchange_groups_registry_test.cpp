/*
 * Checks the exchange picker's groups against the venue registry: their order and labels, that
 * each market with a venue sits under the exchange it belongs to, and that no venue is listed
 * twice or left out. A market may have no venue, in which case it is only a label.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "venues/exchange_groups.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

TEST(ExchangeGroupsTest, ListsTheExchangesInPickerOrder) {
    const auto groups = exchange_groups();
    // Must hold before the fixed positions below are read, and it stops the test if the list is
    // shorter.
    ASSERT_EQ(groups.size(), 31u);
    EXPECT_EQ(groups.front().name, "Binance");
    EXPECT_EQ(groups[15].name, "EdgeX");
    EXPECT_EQ(groups[27].name, "CoinW");
    EXPECT_EQ(groups[29].code, "CC");
    EXPECT_EQ(groups.back().name, "Vornex");

    const auto binance = groups.front().markets;
    ASSERT_EQ(binance.size(), 5u);
    EXPECT_EQ(binance[2].label, "COIN-M Futures");
    EXPECT_EQ(binance[2].venue, VenueId::BinanceCoinm);
    EXPECT_EQ(binance[4].label, "Alpha (View Only)");
    EXPECT_FALSE(binance[4].venue.has_value());
}

TEST(ExchangeGroupsTest, MarketsPointAtRegistryVenuesOfTheSameExchange) {
    std::set<std::string_view> names;
    std::set<std::string_view> listed;
    for (const ExchangeGroup& g : exchange_groups()) {
        SCOPED_TRACE(std::string{g.name});
        EXPECT_TRUE(names.insert(g.name).second) << "duplicate group";
        EXPECT_FALSE(g.markets.empty());
        for (const ExchangeMarket& m : g.markets) {
            SCOPED_TRACE(std::string{m.label});
            EXPECT_FALSE(m.label.empty());
            if (!m.venue) continue;
            const VenueInfo* v = &venue_info(*m.venue);
            EXPECT_EQ(v->code, g.code);
            // The exchange name is the part of the title before the first colon. A title without
            // one is compared whole, since find then gives npos.
            EXPECT_EQ(v->title.substr(0, v->title.find(':')), g.name);
            // As no id repeats, comparing sizes at the end is enough to show that none is missing.
            EXPECT_TRUE(listed.insert(v->id).second) << "venue listed twice";
        }
    }
    // Every registry venue can be added from the picker.
    EXPECT_EQ(listed.size(), venue_registry().size());
}

TEST(ExchangeGroupsTest, OnlyEdgexAndCoinwHaveNothingAvailable) {
    std::set<std::string_view> empty_groups;
    for (const ExchangeGroup& g : exchange_groups()) {
        bool any = false;
        // One market with a venue is enough to keep its group out of the set.
        for (const ExchangeMarket& m : g.markets) any = any || m.venue.has_value();
        if (!any) empty_groups.insert(g.name);
    }
    EXPECT_EQ(empty_groups, (std::set<std::string_view>{"EdgeX", "CoinW"}));
}

}  // namespace
}  // namespace dudovevo
