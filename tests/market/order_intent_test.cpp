/*
 * Checks is_buy, is_open and intent_text for the four order intents.
 */
#include "market/order_intent.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace dudovevo {
namespace {

TEST(OrderIntent, SideOpenAndText) {
    struct Case {
        OrderIntent intent;
        bool buy;
        bool open;
        std::string_view text;
    };
    // Side and direction are independent: BuyClose still buys, so is_buy is true while is_open is
    // false. The texts are compared exactly, underscore and capitals included.
    const Case cases[] = {
        {OrderIntent::BuyOpen, true, true, "BUY_OPEN"},
        {OrderIntent::SellOpen, false, true, "SELL_OPEN"},
        {OrderIntent::BuyClose, true, false, "BUY_CLOSE"},
        {OrderIntent::SellClose, false, false, "SELL_CLOSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_buy(c.intent), c.buy);
        EXPECT_EQ(is_open(c.intent), c.open);
        EXPECT_EQ(intent_text(c.intent), c.text);
    }
}

}  // namespace
}  // namespace dudovevo
