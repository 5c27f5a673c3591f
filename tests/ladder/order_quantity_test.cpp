/*
 * Checks how a typed order size turns into either an exchange quantity or a refusal. Each table
 * row fills a LadderColumn, passes it to order_quantity with the step, price and minimum, and then
 * reads the quantity or the error text, whichever the row expects. A second test covers the
 * notional of an accepted order.
 */
#include "ladder/order_quantity.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

TEST(OrderQuantityTest, RoundsToTheStepOrRefusesInOrder) {
    struct Case {
        const char* name;
        std::string size;
        bool usd;
        std::string step;
        double price;
        double min_qty;
        std::string quantity;  // empty when refused
        std::string refusal;
    };
    // A USD size is divided by the price before rounding: 100 / 25'000 = 0.004. A step that is not
    // a number acts like 1 here, so 2.6 becomes 3. The minimum refusal quotes its worth at the
    // price, 5 × 12.5 = 62.50.
    const Case cases[] = {
        {"comma and blanks", " 0,5 ", false, "0.1", 100.0, 0.0, "0.5", ""},
        {"rounds to nothing", "0.04", false, "0.1", 100.0, 0.0, "", "меньше одного контракта (0.1)"},
        {"half a step rounds up", "0.05", false, "0.1", 100.0, 0.0, "0.1", ""},
        {"USD amount", "100", true, "0.001", 25'000.0, 0.0, "0.004", ""},
        {"USD without a price", "100", true, "0.001", 0.0, 0.0, "", "ждём цену"},
        {"below the minimum", "4", false, "1", 12.5, 5.0, "", "меньше минимума биржи 5 = $62.50"},
        {"step not a number", "2.6", false, "abc", 1.0, 0.0, "3", ""},
        {"empty size", "", false, "0.1", 1.0, 0.0, "", "введи число"},
        {"zero size", "0", false, "0.1", 1.0, 0.0, "", "размер должен быть > 0"},
        {"negative size", "-1", false, "0.1", 1.0, 0.0, "", "размер должен быть > 0"},
        {"not a number before the price", "x", true, "0.1", 0.0, 0.0, "", "введи число"},
        {"step decimals without trailing zeros", "1.23456", false, "0.0010", 1.0, 0.0, "1.235", ""},
        {"just under the minimum passes", "4.996", false, "0.001", 1.0, 5.0, "4.996", ""},
        {"whole step", "7", false, "1", 1.0, 0.0, "7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LadderColumn column;
        column.size_text = c.size;
        column.size_in_usd = c.usd;
        const auto got = order_quantity(column, c.step, c.price, c.min_qty);
        // An empty expected quantity selects the refusal branch, so a new row must fill exactly
        // one of the last two fields.
        if (c.quantity.empty()) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().text, c.refusal);
        } else {
            ASSERT_TRUE(got) << got.error().text;
            EXPECT_EQ(got->quantity, c.quantity);
        }
    }
}

TEST(OrderQuantityTest, NotionalIsPriceTimesQuantity) {
    LadderColumn column;
    column.size_text = "100";
    column.size_in_usd = true;
    // 0.004 is already a whole number of 0.001 steps, so rounding loses nothing and the notional
    // comes back to the full 100.
    const auto got = order_quantity(column, "0.001", 25'000.0, 0.0);
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->notional, 100.0);
}

}  // namespace
}  // namespace dudovevo
