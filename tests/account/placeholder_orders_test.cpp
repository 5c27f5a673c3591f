#include "account/placeholder_orders.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

TEST(PlaceholderOrderId, PendingThenTheSendTime) {
    EXPECT_EQ(placeholder_order_id(1700000000000), "pending-1700000000000");
    EXPECT_EQ(placeholder_order_id(0), "pending-0");
    EXPECT_TRUE(is_placeholder_order_id(placeholder_order_id(1700000000000)));
}

TEST(IsPlaceholderOrderId, FirstSevenBytes) {
    struct Case {
        std::string id;
        bool placeholder;
    };
    const Case cases[] = {
        {"pending", true},        {"pending-1700000000000", true},
        {"pendingX", true},       {"pend", false},
        {"pendin", false},        {"", false},
        {"Pending-1", false},     {" pending-1", false},
        {"1700000000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(is_placeholder_order_id(c.id), c.placeholder);
        EXPECT_EQ(is_placeholder(new_order_row(1, c.id, "S", true, 1.0, 1.0)), c.placeholder);
    }
}

}  // namespace
}  // namespace dudovevo
