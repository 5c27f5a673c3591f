/*
 * Checks the functions behind the positions and orders list: label texts, the column a close goes
 * through, the size line under a ladder column, and the turning of one frame's actions into
 * ordered steps. Rows, columns and instruments are built by hand, so no app, window or client
 * takes part. The tests share no state and can run in any order.
 */
#include "shell/trades_model.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(TradesModel, SymbolsLabelsAndSides) {
    EXPECT_EQ(without_swap_usdt_suffix("BTC-SWAP-USDT"), "BTC");
    // A doubled suffix goes whole, while a symbol without the dashed form comes back unchanged.
    EXPECT_EQ(without_swap_usdt_suffix("BTC-SWAP-USDT-SWAP-USDT"), "BTC");
    EXPECT_EQ(without_swap_usdt_suffix("BTCUSDT"), "BTCUSDT");
    EXPECT_EQ(positions_orders_title(0, 0), "Позиции и ордера (0)");
    EXPECT_EQ(positions_orders_title(2, 3), "Позиции и ордера (5)");

    PositionRow position;
    position.symbol = "BTC-SWAP-USDT";
    position.size = 0.5;
    position.entry_price = 65000.25;
    position.leverage = "10";
    EXPECT_EQ(position_label(position), "BTC 0.5 @ 65000.25  10x");

    OrderRow order;
    order.symbol = "ETHUSDT";
    order.price = 3000.5;
    order.qty_text = "0.01";
    EXPECT_EQ(order_label(order), "ETHUSDT 3000.5 x 0.01");
    // The match is case-sensitive and needs the whole word BUY, so "BU" and "buy" fail. Whatever
    // is not recognised as a buy, the empty side included, counts as short.
    const std::pair<const char*, bool> sides[] = {{"BUY", true},   {"BUY_OPEN", true}, {"BU", false},
                                                  {"SELL", false}, {"buy", false},     {"", false}};
    for (const auto& [side, is_long] : sides) {
        SCOPED_TRACE(side);
        EXPECT_EQ(order_is_long(side), is_long);
    }
}

TEST(TradesModel, CloseGoesThroughTheFirstMatchingColumn) {
    // Column 0 has the right connection but another symbol, column 1 the reverse. Columns 2 and 3
    // both match, so the answer 2 shows that the first match wins.
    std::vector<LadderColumn> columns(4);
    columns[0].connection_id = 1;
    columns[0].symbol = "ETHUSDT";
    columns[1].connection_id = 2;
    columns[1].symbol = "BTCUSDT";
    columns[2].connection_id = 1;
    columns[2].symbol = "BTCUSDT";
    columns[3].connection_id = 1;
    columns[3].symbol = "BTCUSDT";
    PositionRow position;
    position.connection_id = 1;
    position.symbol = "BTCUSDT";
    EXPECT_EQ(close_column_for(position, columns), 2U);
    position.symbol = "btcusdt";
    EXPECT_FALSE(close_column_for(position, columns).has_value());
}

TEST(TradesModel, OrderSizeLineUsesTheColumnsOwnVenue) {
    LadderColumn column;
    column.venue_id = "bybit_linear";
    column.symbol = "BTCUSDT";
    column.size_text = "0.0123";
    column.leverage = 4;
    InstrumentInfo other;
    other.venue_id = "binance_usdm";
    other.symbol = "BTCUSDT";
    other.qty_step = "0.1";
    InstrumentInfo own = other;
    own.venue_id = "bybit_linear";
    own.qty_step = "0.001";
    // The other venue's row comes first with the same symbol, so a lookup by symbol alone would
    // take its step of 0.1. With the own step of 0.001, 0.0123 is cut to 0.012, which is $600 at
    // 50000 and $150 of margin at 4x.
    EXPECT_EQ(order_size_line(column, {other, own}, 50000),
              "BTCUSDT: 0.012 монет, позиция $600.00, маржа $150.00 при 4x");
    // No instrument: step 1, so the size falls below one step.
    const std::string fallback = order_size_line(column, {other}, 50000);
    EXPECT_TRUE(fallback.starts_with("BTCUSDT: ")) << fallback;
    EXPECT_EQ(fallback.find("монет"), std::string::npos) << fallback;
    column.size_in_usd = true;
    column.size_text = "100";
    // A size in dollars needs a price to become coins, so a price of 0 gives the waiting text.
    EXPECT_EQ(order_size_line(column, {own}, 0), "BTCUSDT: ждём цену");
}

TEST(TradesModel, ActionsInOrderWithPlaceholdersPassedOn) {
    OrderRow a;
    a.order_id = "111";
    OrderRow pending;
    pending.order_id = "pending-1700000000000";
    OrderRow single;
    single.order_id = "999";
    TradesWindowActions actions;
    actions.close_column = 1;
    actions.cancel_order = single;
    actions.cancel_all = true;
    // The close comes first, then the single cancel, then the listed rows in their own order. The
    // single order is not in the list, so its step must come from the action itself.
    const auto steps = trades_window_steps(actions, {a, pending});
    ASSERT_EQ(steps.size(), 4U);
    EXPECT_EQ(steps[0].kind, TradesWindowStep::Kind::ClosePosition);
    EXPECT_EQ(steps[0].column, 1U);
    EXPECT_EQ(steps[1].order.order_id, "999");
    EXPECT_EQ(steps[2].order.order_id, "111");
    EXPECT_EQ(steps[3].order.order_id, "pending-1700000000000");
    // Rows alone cause nothing; a step needs an action.
    EXPECT_TRUE(trades_window_steps({}, {a}).empty());
}

}  // namespace
}  // namespace dudovevo
