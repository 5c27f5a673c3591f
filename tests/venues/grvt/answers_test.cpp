/*
 * Checks that an absent id, an empty text and "0x00" all count as no order id.
 */
#include "venues/grvt/answers.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(KeepNonemptyOrderId, DropsEmptyAndZeroIds) {
    EXPECT_EQ(grvt::keep_nonempty_order_id("0x01"), "0x01");
    EXPECT_EQ(grvt::keep_nonempty_order_id("0x1a2b"), "0x1a2b");
    EXPECT_EQ(grvt::keep_nonempty_order_id("0x00"), std::nullopt);
    EXPECT_EQ(grvt::keep_nonempty_order_id(""), std::nullopt);
    EXPECT_EQ(grvt::keep_nonempty_order_id(std::nullopt), std::nullopt);
    // Being zero is not enough: with one more zero digit the id is kept.
    EXPECT_EQ(grvt::keep_nonempty_order_id("0x000"), "0x000");
}

}  // namespace
}  // namespace dudovevo
