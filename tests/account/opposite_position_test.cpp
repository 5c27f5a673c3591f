/*
 * Checks the search for a position that an order would reduce: a buy looks for a short of the same
 * symbol, a sell for a long. The search takes its span by reference and moves it past what it has
 * read, so the tests look at both the row returned and what is left of the span. Repeating the
 * call with the same span therefore walks through the matches.
 */
#include "account/opposite_position.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

// Only the four arguments matter to these tests; the other fields are fixed so that whole rows can
// be compared.
PositionRow position(std::uint32_t connection, std::string symbol, bool is_long, double size) {
    return PositionRow{.symbol = std::move(symbol),
                       .leverage = "10",
                       .size = size,
                       .close_size = size,
                       .entry_price = 100.0,
                       .liquidation_price = 0.0,
                       .connection_id = connection,
                       .is_long = is_long};
}

TEST(FindOppositePosition, FirstMatch) {
    // The sizes are all different, so a size alone tells which row was found. The last two rows
    // differ from "BTCUSDT" only by letter case and by a trailing space.
    const std::vector<PositionRow> rows = {
        position(1, "BTCUSDT", true, 1.0),  position(1, "ETHUSDT", false, 2.0),
        position(2, "BTCUSDT", false, 3.0), position(1, "BTCUSDT", false, 4.0),
        position(3, "btcusdt", true, 5.0),  position(3, "BTCUSDT ", true, 6.0),
    };
    struct Case {
        const char* name;
        std::string symbol;
        bool is_buy;
        std::optional<double> found_size;
    };
    const Case cases[] = {
        {"buy finds the first short, of any connection", "BTCUSDT", true, 3.0},
        {"sell finds the long", "BTCUSDT", false, 1.0},
        {"buy finds the short of another symbol", "ETHUSDT", true, 2.0},
        {"all rows of the symbol on the order's own side", "ETHUSDT", false, std::nullopt},
        {"symbol compared byte for byte", "btcusdt", false, 5.0},
        {"no row of the symbol", "SOLUSDT", true, std::nullopt},
        {"empty symbol", "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh span for each case, since the search shortens it.
        std::span<const PositionRow> rest(rows);
        const std::optional<PositionRow> found = find_opposite_position(rest, c.symbol, c.is_buy);
        ASSERT_EQ(found.has_value(), c.found_size.has_value());
        if (found) {
            EXPECT_EQ(found->size, *c.found_size);
            EXPECT_EQ(found->symbol, c.symbol);
            EXPECT_NE(found->is_long, c.is_buy);
        } else {
            // A search without a match has read all the rows, so nothing may remain.
            EXPECT_TRUE(rest.empty());
        }
    }
}

TEST(FindOppositePosition, EmptySequence) {
    std::span<const PositionRow> rest;
    EXPECT_EQ(find_opposite_position(rest, "BTCUSDT", true), std::nullopt);
    EXPECT_TRUE(rest.empty());
}

TEST(FindOppositePosition, CursorYieldsEachMatchInTurn) {
    const std::vector<PositionRow> rows = {
        position(1, "BTCUSDT", false, 1.0),
        position(2, "BTCUSDT", true, 2.0),
        position(2, "BTCUSDT", false, 3.0),
        position(1, "ETHUSDT", false, 4.0),
    };
    std::span<const PositionRow> rest(rows);
    const std::optional<PositionRow> first = find_opposite_position(rest, "BTCUSDT", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, rows[0]);
    // The match was row 0, so the three rows after it remain.
    EXPECT_EQ(rest.size(), 3u);
    const std::optional<PositionRow> second = find_opposite_position(rest, "BTCUSDT", true);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, rows[2]);
    // The search resumed at row 1, passed over that long and took row 2, leaving only the ETHUSDT
    // row.
    EXPECT_EQ(rest.size(), 1u);
    EXPECT_EQ(find_opposite_position(rest, "BTCUSDT", true), std::nullopt);
    EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace dudovevo
