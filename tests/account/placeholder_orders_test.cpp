/*
 * Checks the temporary ids that stand in for an order until the venue names it: how they are made,
 * how they are recognised and how a row is settled. Settling renames the placeholder to the
 * venue's id, or removes it when that id is already listed or none was given.
 */
#include "account/placeholder_orders.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

TEST(PlaceholderOrderId, PendingThenTheSendTime) {
    EXPECT_EQ(placeholder_order_id(1700000000000), "pending-1700000000000");
    EXPECT_EQ(placeholder_order_id(0), "pending-0");
    EXPECT_TRUE(is_placeholder_order_id(placeholder_order_id(1700000000000)));
}

// Recognition rests on the first seven bytes alone: no dash or digits are needed, while a capital
// or a leading space breaks the match.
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
        // The check on a row has to agree with the check on its id.
        EXPECT_EQ(is_placeholder(new_order_row(1, c.id, "S", true, 1.0, 1.0)), c.placeholder);
    }
}

TEST(SettlePlaceholder, TakesTheVenueIdUnlessTheStreamBroughtItFirst) {
    const std::string pending = "pending-1700000000000";
    const auto row = [](std::uint32_t connection, std::string id, double price) {
        return new_order_row(connection, std::move(id), "BTCUSDT", true, price, 0.002);
    };
    struct Case {
        const char* name;
        std::vector<OrderRow> before;
        std::optional<std::string> venue_id;
        std::vector<std::string> after;  // "connection:id@price"
    };
    // All cases settle connection 1. Only the first of two equal placeholders takes the id, so two
    // orders never share one, and a row with an empty id goes only if it belongs to that
    // connection.
    const Case cases[] = {
        {"absent: renamed", {row(1, pending, 100.25), row(2, "77", 1)}, "77", {"1:77@100.25", "2:77@1"}},
        // The stream's row at the venue's rounded price stays; the placeholder goes.
        {"present: one row", {row(1, pending, 100.25), row(1, "77", 100.2)}, "77", {"1:77@100.2"}},
        {"filled at once: removed", {row(1, pending, 100.25), row(1, "5", 1)}, std::nullopt, {"1:5@1"}},
        {"two placeholders: the first renamed",
         {row(1, pending, 100.25), row(1, pending, 100.25)},
         "77",
         {"1:77@100.25", "1:" + pending + "@100.25"}},
        {"id-less rows of the connection go",
         {row(1, pending, 1), row(1, "", 2), row(2, "", 3)},
         "9",
         {"1:9@1", "2:@3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OrderRow> rows = c.before;
        settle_placeholder(rows, 1, pending, c.venue_id);
        std::vector<std::string> got;
        for (const OrderRow& r : rows) {
            std::string price = std::to_string(r.price);
            // std::to_string writes six decimals, so 100.25 comes out as "100.250000" and is
            // trimmed to "100.25". The point stops the trimming, so zeros of the whole part
            // survive: 1 becomes "1." and then "1".
            price.erase(price.find_last_not_of('0') + 1);
            if (price.back() == '.') price.pop_back();
            got.push_back(std::to_string(r.connection_id) + ":" + r.order_id + "@" + price);
        }
        EXPECT_EQ(got, c.after);
    }
}

}  // namespace
}  // namespace dudovevo
