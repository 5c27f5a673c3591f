/*
 * Checks which order rows survive once the venue has confirmed an order. A row goes if it has the
 * confirmed connection and id, or if it is a placeholder on that connection with the same symbol,
 * side and nearly the same price. The tests cover the single conditions, then prices that are not
 * numbers, then the rule applied to a whole list.
 */
#include "account/order_confirmation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "market/order_row.hpp"

namespace dudovevo {
namespace {

// NaN compares false with everything, itself included, so it shows how the price test behaves when
// no difference can be computed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

OrderRow row(std::uint32_t connection, std::string id, std::string symbol, std::string side, double price) {
    return OrderRow{.order_id = std::move(id),
                    .symbol = std::move(symbol),
                    .side = std::move(side),
                    .qty_text = "1",
                    .price = price,
                    .connection_id = connection};
}

TEST(KeepRowAfterConfirmation, Cases) {
    // With a confirmed price of 0.0 the row's price is itself the difference, so the 1e-12 bound
    // is tested without rounding: 5e-13 matches, exactly 1e-12 does not.
    const OrderConfirmation confirmed{
        .connection_id = 1, .order_id = "555", .symbol = "BTCUSDT", .side = "BUY", .price = 0.0};
    struct Case {
        const char* name;
        OrderRow row;
        bool keep;
    };
    // The first three cases settle the id rule, which ignores symbol, side and price but not the
    // connection. The placeholder cases then change one field at a time from a matching row, so a
    // failure points at one condition.
    const Case cases[] = {
        {"stale copy of the confirmed order", row(1, "555", "BTCUSDT", "BUY", 0.0), false},
        {"confirmed id matches even with other fields", row(1, "555", "ETHUSDT", "SELL", 9.0), false},
        {"confirmed id of another connection", row(2, "555", "BTCUSDT", "BUY", 0.0), true},
        {"placeholder of another connection", row(2, "pending-1", "BTCUSDT", "BUY", 0.0), true},
        {"other venue order of the same price", row(1, "556", "BTCUSDT", "BUY", 0.0), true},
        {"id prefix of the confirmed id", row(1, "55", "BTCUSDT", "BUY", 0.0), true},
        {"matching placeholder", row(1, "pending-1700000000000", "BTCUSDT", "BUY", 0.0), false},
        {"bare pending is a placeholder", row(1, "pending", "BTCUSDT", "BUY", 0.0), false},
        {"pend is not a placeholder", row(1, "pend", "BTCUSDT", "BUY", 0.0), true},
        {"placeholder of another symbol", row(1, "pending-1", "ETHUSDT", "BUY", 0.0), true},
        {"symbol compared byte for byte", row(1, "pending-1", "btcusdt", "BUY", 0.0), true},
        {"placeholder of the other side", row(1, "pending-1", "BTCUSDT", "SELL", 0.0), true},
        {"side compared byte for byte", row(1, "pending-1", "BTCUSDT", "Buy", 0.0), true},
        {"price off by 5e-13", row(1, "pending-1", "BTCUSDT", "BUY", 5e-13), false},
        {"price off by -5e-13", row(1, "pending-1", "BTCUSDT", "BUY", -5e-13), false},
        {"price off by exactly 1e-12", row(1, "pending-1", "BTCUSDT", "BUY", 1e-12), true},
        {"placeholder price not a number", row(1, "pending-1", "BTCUSDT", "BUY", kNaN), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keep_row_after_confirmation(c.row, confirmed), c.keep);
    }
}

TEST(KeepRowAfterConfirmation, ConfirmedPriceNotANumberKeepsPlaceholders) {
    const OrderConfirmation confirmed{
        .connection_id = 1, .order_id = "555", .symbol = "BTCUSDT", .side = "BUY", .price = kNaN};
    // Even two NaN prices do not match, so the placeholder stays; the row below still goes because
    // an equal id is enough without the price.
    EXPECT_TRUE(keep_row_after_confirmation(row(1, "pending-1", "BTCUSDT", "BUY", kNaN), confirmed));
    EXPECT_FALSE(keep_row_after_confirmation(row(1, "555", "BTCUSDT", "BUY", kNaN), confirmed));
}

TEST(KeepRowAfterConfirmation, OneConfirmationRemovesEveryPlaceholderItStandsFor) {
    const OrderConfirmation confirmed{
        .connection_id = 1, .order_id = "555", .symbol = "BTCUSDT", .side = "SELL", .price = 64000.5};
    // Rows 1 and 3 are matching placeholders and both go. The others stay because of another
    // connection, a price of 64001.0 and a real venue id.
    std::vector<OrderRow> rows = {
        row(1, "pending-100", "BTCUSDT", "SELL", 64000.5), row(2, "pending-100", "BTCUSDT", "SELL", 64000.5),
        row(1, "pending-101", "BTCUSDT", "SELL", 64000.5), row(1, "pending-102", "BTCUSDT", "SELL", 64001.0),
        row(1, "777", "BTCUSDT", "SELL", 64000.5),
    };
    std::erase_if(rows, [&](const OrderRow& r) { return !keep_row_after_confirmation(r, confirmed); });
    const std::vector<OrderRow> expected = {
        row(2, "pending-100", "BTCUSDT", "SELL", 64000.5),
        row(1, "pending-102", "BTCUSDT", "SELL", 64001.0),
        row(1, "777", "BTCUSDT", "SELL", 64000.5),
    };
    // Compares whole rows in order, so the survivors must also keep their sequence.
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace dudovevo
