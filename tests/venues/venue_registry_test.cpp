/*
 * Pins the fixed venue table behind venue_registry() and the two lookups that work on it,
 * find_venue and normalize_venue_id. The registry tests check the row count, a few positions and
 * the form of the text fields, then compare rows with one another for unique ids and one code per
 * exchange. The lookup tests use exact ids and near misses: a match must give a pointer to the
 * table's own row, a miss gives null, and normalising turns that miss into "vornex". The tests
 * only read the table, so they need no setup and no order.
 */
#include "venues/venue_registry.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace dudovevo {
namespace {

TEST(VenueRegistryTest, HoldsTheVenuesInDisplayOrder) {
    const auto rows = venue_registry();
    // Stops the test here if the count is off, because index 41 below would run past a shorter
    // table. A venue added or moved means changing this number and the positions that shift.
    ASSERT_EQ(rows.size(), 44u);
    EXPECT_EQ(rows.front().id, "vornex");
    EXPECT_EQ(rows[1].id, "binance_usdm");
    EXPECT_EQ(rows[20].id, "hl_spot");
    EXPECT_EQ(rows[31].id, "cdc_perp");
    EXPECT_EQ(rows[41].id, "binance_coinm");
    EXPECT_EQ(rows.back().id, "weex_usdt");
}

TEST(VenueRegistryTest, EveryRowIsWellFormed) {
    std::set<std::string_view> ids;
    for (const VenueInfo& v : venue_registry()) {
        SCOPED_TRACE(std::string{v.id});
        // insert() reports false in second when the id is already in the set, which is how a
        // repeated id shows up.
        EXPECT_TRUE(ids.insert(v.id).second) << "duplicate id";
        // Must stop the test on an empty id, since front() and back() below are undefined on an
        // empty view.
        ASSERT_FALSE(v.id.empty());
        for (char ch : v.id) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || ch == '_') << ch;
        EXPECT_NE(v.id.front(), '_');
        EXPECT_NE(v.id.back(), '_');
        // The two index reads that follow rely on this size.
        ASSERT_EQ(v.code.size(), 2u);
        EXPECT_TRUE(v.code[0] >= 'A' && v.code[0] <= 'Z');
        EXPECT_TRUE(v.code[1] >= 'A' && v.code[1] <= 'Z');
        EXPECT_TRUE(v.kind == "F" || v.kind == "S");
        EXPECT_LE(v.trading_supported, 1);
        // In "Binance: USDT Futures" the separator is at 7 and the size is 21, so there is text
        // before it and, past position 9, after it.
        const auto colon = v.title.find(": ");
        ASSERT_NE(colon, std::string_view::npos);
        EXPECT_GT(colon, 0u);
        EXPECT_GT(v.title.size(), colon + 2);
    }
}

TEST(VenueRegistryTest, SampleRowsMatchTheirFields) {
    struct Case {
        std::string_view id;
        std::string_view title;
        std::string_view code;
        std::string_view kind;
        std::uint8_t trading;
    };
    const Case cases[] = {
        {"vornex", "Vornex: Futures", "VN", "F", 1},
        {"binance_usdm", "Binance: USDT Futures", "BN", "F", 1},
        {"bybit_linear", "Bybit: USDT Perpetual", "BB", "F", 1},
        {"aster_usdm", "AsterDex: Futures", "AS", "F", 1},
        {"bitfinex_spot", "Bitfinex: Spot", "BI", "S", 1},
        {"upbit_krw", "UpBit: Spot KRW", "UP", "S", 1},
        {"ourbit_usdt", "Ourbit: Futures", "OB", "F", 0},
        {"lighter_perp", "Lighter: Futures", "LT", "F", 0},
        {"apex_usdt", "ApexOmni: Futures", "AP", "F", 0},
        {"binance_coinm", "Binance: COIN-M Futures", "BN", "F", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        const VenueInfo* v = find_venue(c.id);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->title, c.title);
        EXPECT_EQ(v->code, c.code);
        EXPECT_EQ(v->kind, c.kind);
        EXPECT_EQ(v->trading_supported, c.trading);
    }
}

TEST(VenueRegistryTest, OnlyTheThreeViewingVenuesLackTrading) {
    std::set<std::string_view> viewing;
    for (const VenueInfo& v : venue_registry())
        if (v.trading_supported == 0) viewing.insert(v.id);
    // Comparing sets makes table order irrelevant, and both an extra and a missing venue fail.
    EXPECT_EQ(viewing, (std::set<std::string_view>{"ourbit_usdt", "lighter_perp", "apex_usdt"}));
}

TEST(VenueRegistryTest, VenuesOfOneExchangeShareTheirCode) {
    // The title's exchange name decides the code, and no two exchanges share one.
    std::map<std::string_view, std::string_view> code_of_exchange;
    std::map<std::string_view, std::string_view> exchange_of_code;
    for (const VenueInfo& v : venue_registry()) {
        SCOPED_TRACE(std::string{v.id});
        const auto exchange = v.title.substr(0, v.title.find(':'));
        // emplace() leaves an existing entry alone and returns it. The first Binance row stores
        // BN, and a later Binance row is then compared with that stored code.
        EXPECT_EQ(code_of_exchange.emplace(exchange, v.code).first->second, v.code);
        // The reverse map catches two exchange names under one code, which the first map can't
        // notice.
        EXPECT_EQ(exchange_of_code.emplace(v.code, exchange).first->second, exchange);
    }
}

TEST(FindVenueTest, ComparesWholeIdsByteForByte) {
    struct Case {
        std::string_view id;
        bool found;
    };
    // The misses differ from a real id by case, a trailing space or a cut end, so a prefix match
    // or a case-folding lookup would fail here.
    const Case cases[] = {
        {"binance_usdm", true},
        {"Binance_usdm", false},
        {"BINANCE_USDM", false},
        {"binance_usdm ", false},
        {"binance", false},
        {"binance_usd", false},
        {"", false},
        {"weex_usdt", true},
        {"edgex", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        const VenueInfo* v = find_venue(c.id);
        EXPECT_EQ(v != nullptr, c.found);
        if (v != nullptr) {
            EXPECT_EQ(v->id, c.id);
        }
    }
}

TEST(FindVenueTest, ReturnsTheRegistryRowItself) {
    // Compares addresses, not contents. The id is copied into a temporary string first, so the
    // lookup has to match on characters and can't rely on the row's own text pointer.
    for (const VenueInfo& v : venue_registry()) EXPECT_EQ(find_venue(std::string{v.id}), &v);
}

TEST(NormalizeVenueIdTest, UnknownSavedIdsBecomeVornex) {
    struct Case {
        std::string_view saved;
        std::string_view venue;
    };
    const Case cases[] = {
        {"binance_usdm", "binance_usdm"}, {"Binance_usdm", "vornex"}, {"", "vornex"}, {"vornex", "vornex"},
        {"coinw_usdt", "vornex"},         {"apex_usdt", "apex_usdt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.saved});
        EXPECT_EQ(normalize_venue_id(c.saved), c.venue);
    }
}

TEST(NormalizeVenueIdTest, ResultOutlivesTheSavedText) {
    std::string saved = "okx_swap";
    const std::string_view venue = normalize_venue_id(saved);
    // The new text has the same eight characters' length as "okx_swap", so it overwrites the
    // string's buffer in place. A result that still pointed into saved would now read as x's.
    saved.assign("xxxxxxxx");
    EXPECT_EQ(venue, "okx_swap");
}

}  // namespace
}  // namespace dudovevo
