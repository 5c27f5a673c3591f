/*
 * Checks how new_order_row turns an order's values into an OrderRow, above all how the remaining
 * quantity becomes text.
 */
#include "market/order_row.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace dudovevo {
namespace {

TEST(NewOrderRow, TakesTheValuesAsGiven) {
    const OrderRow row = new_order_row(7, "8123", "BTCUSDT", true, 65000.5, 0.25);
    // Comparing whole rows also covers fields not named here, which must keep their defaults.
    EXPECT_EQ(row, (OrderRow{.order_id = "8123",
                             .symbol = "BTCUSDT",
                             .side = "BUY",
                             .qty_text = "0.25",
                             .price = 65000.5,
                             .connection_id = 7}));
    EXPECT_EQ(new_order_row(1, "x", "ETHUSDT", false, 1.0, 1.0).side, "SELL");
}

TEST(NewOrderRow, QuantityText) {
    struct Case {
        double remaining;
        std::string expected;
    };
    // The text is rounded to six decimals and loses its trailing zeros: 0.1 + 0.2 is slightly
    // above 0.3 as a double and still gives "0.3". A negative value that rounds to zero loses its
    // sign, and NaN gives "0".
    const Case cases[] = {
        {2.5, "2.5"},
        {3.0, "3"},
        {0.0, "0"},
        // Below the sixth decimal.
        {0.0000004, "0"},
        {0.000001, "0.000001"},
        {1234.56789, "1234.56789"},
        {0.1 + 0.2, "0.3"},
        // Nothing is checked: a negative remainder keeps its sign.
        {-1.5, "-1.5"},
        {-0.0000004, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(new_order_row(1, "id", "S", true, 1.0, c.remaining).qty_text, c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
