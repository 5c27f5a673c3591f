#include "trading/order_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace dudovevo {
namespace {

TEST(OrderTextsTest, PriceText) {
    struct Case {
        unsigned decimals;
        double price;
        const char* text;
    };
    const Case cases[] = {
        {3, 0.5, "0.500"},
        {0, 65000.4, "65000"},
        {2, 65000.0, "65000.00"},
        {8, 0.00001234, "0.00001234"},
        {1, std::numeric_limits<double>::quiet_NaN(), "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(price_text(c.decimals, c.price), c.text);
    }
}

TEST(OrderTextsTest, FloorToStep) {
    struct Case {
        unsigned decimals;
        double step;
        double quantity;
        const char* text;
    };
    const Case cases[] = {
        {2, 0.01, 0.0374, "0.03"},
        // Below one step floors to nothing: a close this small has nothing to send.
        {2, 0.01, 0.004, "0.00"},
        // Whole numbers of steps that land a hair below in binary keep their last step.
        {2, 0.01, 0.3 - 0.12, "0.18"},
        {1, 0.1, 0.7, "0.7"},
        {3, 0.001, 0.3, "0.300"},
        {0, 1.0, 12.9, "12"},
        {0, 5.0, 12.0, "10"},
        {2, 0.0, 1.0, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(floor_to_step_text(c.decimals, c.step, c.quantity), c.text);
    }
}

TEST(OrderTextsTest, UnitStep) { EXPECT_EQ(unit_step_text(), "1"); }

}  // namespace
}  // namespace dudovevo
