#include "account/stream_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo {
namespace {

OrderRow order(std::uint32_t connection, std::string id, std::string side, std::string qty, double price) {
    return OrderRow{.order_id = std::move(id),
                    .symbol = "BTCUSDT",
                    .side = std::move(side),
                    .qty_text = std::move(qty),
                    .price = price,
                    .connection_id = connection};
}

OrderConfirmation confirmed(std::string id, std::string side, double price) {
    return {.connection_id = 1,
            .order_id = std::move(id),
            .symbol = "BTCUSDT",
            .side = std::move(side),
            .price = price};
}

TEST(StreamRowsTest, OrderEventsReplaceTheStaleRowAndThePlaceholder) {
    const struct {
        const char* name;
        std::vector<OrderRow> before;
        OrderConfirmation confirmation;
        bool stays;
        double remaining;
        std::vector<OrderRow> after;
    } cases[] = {
        {"a partial fill leaves the rest",
         {},
         confirmed("7", "BUY", 100.0),
         true,
         0.5 - 0.2,
         {order(1, "7", "BUY", "0.3", 100.0)}},
        {"the fill removes it",
         {order(1, "7", "BUY", "0.3", 100.0)},
         confirmed("7", "BUY", 100.0),
         false,
         0.0,
         {}},
        {"the confirmed row takes the placeholder's place",
         {order(1, "pending-5", "BUY", "1", 100.0), order(1, "pending-6", "SELL", "1", 100.0),
          order(2, "pending-7", "BUY", "1", 100.0)},
         confirmed("8", "BUY", 100.0),
         true,
         1.0,
         {order(1, "pending-6", "SELL", "1", 100.0), order(2, "pending-7", "BUY", "1", 100.0),
          order(1, "8", "BUY", "1", 100.0)}},
        {"another connection's order of that id stays",
         {order(2, "7", "BUY", "1", 100.0)},
         confirmed("7", "BUY", 100.0),
         false,
         0.0,
         {order(2, "7", "BUY", "1", 100.0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OrderRow> rows = c.before;
        apply_stream_order(rows, c.confirmation, c.stays, c.remaining);
        EXPECT_EQ(rows, c.after);
        // Twice gives what once gives: the two sockets of one account may both deliver it.
        apply_stream_order(rows, c.confirmation, c.stays, c.remaining);
        EXPECT_EQ(rows, c.after);
    }
}

PositionRow position(std::uint32_t connection, std::string symbol, std::string leverage, double size,
                     double entry, double liquidation, bool is_long) {
    return PositionRow{.symbol = std::move(symbol),
                       .leverage = std::move(leverage),
                       .size = size,
                       .close_size = size,
                       .entry_price = entry,
                       .liquidation_price = liquidation,
                       .connection_id = connection,
                       .is_long = is_long};
}

TEST(StreamRowsTest, PositionAmountsKeepLeverageAndLiquidationOfTheRowTheyReplace) {
    const struct {
        const char* name;
        std::vector<PositionRow> before;
        const char* symbol;
        double amount;
        double entry;
        std::vector<PositionRow> after;
    } cases[] = {
        {"a new symbol goes short with nothing known",
         {},
         "BTCUSDT",
         -0.01,
         50000.0,
         {position(1, "BTCUSDT", "", 0.01, 50000.0, 0.0, false)}},
        {"an old row gives its leverage and liquidation",
         {position(1, "BTCUSDT", "20", 1.0, 100.0, 80.0, true),
          position(2, "BTCUSDT", "5", 3.0, 1.0, 0.5, true)},
         "BTCUSDT",
         2.0,
         110.0,
         {position(2, "BTCUSDT", "5", 3.0, 1.0, 0.5, true),
          position(1, "BTCUSDT", "20", 2.0, 110.0, 80.0, true)}},
        {"0 closes the position",
         {position(1, "BTCUSDT", "20", 1.0, 100.0, 80.0, true),
          position(1, "ETHUSDT", "10", 1.0, 1.0, 0.0, true)},
         "BTCUSDT",
         0.0,
         0.0,
         {position(1, "ETHUSDT", "10", 1.0, 1.0, 0.0, true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PositionRow> rows = c.before;
        apply_stream_position_amount(rows, 1, c.symbol, c.amount, c.entry);
        EXPECT_EQ(rows, c.after);
    }
}

TEST(StreamRowsTest, AReadPositionReplacesTheConnectionsRowsOfItsSymbol) {
    std::vector<PositionRow> rows{position(1, "BTCUSDT", "10", 1.0, 1.0, 0.0, true),
                                  position(1, "BTCUSDT", "10", 2.0, 1.0, 0.0, false),
                                  position(3, "BTCUSDT", "10", 1.0, 1.0, 0.0, true)};
    replace_stream_position(rows, 1, "BTCUSDT", position(1, "BTCUSDT", "25", 4.0, 2.0, 1.0, true));
    EXPECT_EQ(rows, (std::vector<PositionRow>{position(3, "BTCUSDT", "10", 1.0, 1.0, 0.0, true),
                                              position(1, "BTCUSDT", "25", 4.0, 2.0, 1.0, true)}));
    replace_stream_position(rows, 1, "BTCUSDT", std::nullopt);
    EXPECT_EQ(rows, (std::vector<PositionRow>{position(3, "BTCUSDT", "10", 1.0, 1.0, 0.0, true)}));
}

}  // namespace
}  // namespace dudovevo
