/*
 * Checks how an order is split against a position on the opposite side: as much as the position
 * covers goes into a close leg and the rest into an open leg. The helpers that read a step from
 * its text are checked as well.
 */
#include "trading/vornex_order_legs.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(VornexOrderLegsTest, StepDecimalsAndStep) {
    // Trailing zeros do not count, so "0.0010" has three decimals.
    EXPECT_EQ(step_text_decimals("0.0010"), 3u);
    EXPECT_EQ(step_text_decimals("0.01"), 2u);
    EXPECT_EQ(step_text_decimals("1"), 0u);
    EXPECT_EQ(step_text_decimals("1.5.7"), 1u);
    EXPECT_EQ(step_of_text("0.01"), 0.01);
    // A zero or unreadable step becomes 1.0.
    EXPECT_EQ(step_of_text("0"), 1.0);
    EXPECT_EQ(step_of_text("x"), 1.0);
}

TEST(VornexOrderLegsTest, SplitAgainstTheOppositePosition) {
    struct Case {
        const char* name;
        const char* side;
        bool buy;
        const char* quantity;
        const char* step;
        std::optional<double> opposite;
        std::vector<OrderLeg> legs;
    };
    // Against 0.12, an order of 0.30 closes 0.12 and opens 0.18, while 0.10 only closes. A
    // position of 0.005 is under one step of 0.01 and gives no close leg.
    const Case cases[] = {
        {"close and open",
         "BUY_OPEN",
         true,
         "0.30",
         "0.01",
         0.12,
         {{"BUY_CLOSE", "0.12"}, {"BUY_OPEN", "0.18"}}},
        {"close only", "BUY_OPEN", true, "0.10", "0.01", 0.12, {{"BUY_CLOSE", "0.10"}}},
        {"exactly the position", "SELL_OPEN", false, "0.12", "0.01", 0.12, {{"SELL_CLOSE", "0.12"}}},
        {"position below a step", "BUY_OPEN", true, "0.30", "0.01", 0.005, {{"BUY_OPEN", "0.30"}}},
        {"no position", "SELL_OPEN", false, "0.30", "0.01", std::nullopt, {{"SELL_OPEN", "0.30"}}},
        {"no instrument", "BUY_OPEN", true, "5", "1", 2.0, {{"BUY_CLOSE", "2"}, {"BUY_OPEN", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vornex_order_legs(c.side, c.buy, c.quantity, c.step, c.opposite), c.legs);
    }
}

}  // namespace
}  // namespace dudovevo
