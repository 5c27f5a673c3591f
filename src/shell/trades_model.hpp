#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/ladder_column.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// The view state of the trades window, kept for the life of the process and never saved.
struct TradesFilter {
    bool sort_active = false;
    std::uint64_t sort_column = 0;  // 0 to 12
    std::string symbol_text;
    std::string from_text;
    std::string to_text;
    std::optional<std::uint32_t> connection_filter;
    std::uint64_t page = 0;
    std::uint64_t page_size = 15;
    bool sort_ascending = false;
    std::uint8_t tab = 0;          // 0 closed trades, 1 positions and orders
    std::uint8_t side_filter = 0;  // 0 all, 1 long only, 2 short only

    bool operator==(const TradesFilter&) const = default;
};

// What the window's buttons ask for in one frame; the frame carries it out after every window.
struct TradesWindowActions {
    std::optional<std::size_t> close_column;
    std::optional<OrderRow> cancel_order;
    bool cancel_all = false;
};

// The symbol without the "-SWAP-USDT" ending, repeated endings included.
std::string without_swap_usdt_suffix(std::string_view symbol);

// "Позиции и ордера ({})" with the number of positions plus orders.
std::string positions_orders_title(std::size_t positions, std::size_t orders);

// "{} {} @ {}  {}x": symbol, size, entry price and the venue's leverage text.
std::string position_label(const PositionRow& position);

// An order is LONG when its side is longer than two characters and begins with "BUY".
bool order_is_long(std::string_view side);
std::string order_label(const OrderRow& order);

// The first column of the position's connection whose symbol is the position's exactly.
std::optional<std::size_t> close_column_for(const PositionRow& position,
                                            const std::vector<LadderColumn>& columns);

// One line of the order-size section: the instrument of the column's own venue and symbol (step "1",
// minimum 0 without one) and the book's last trade price (0 without a trade).
std::string order_size_line(const LadderColumn& column, const InstrumentCatalog::List& instruments,
                            double last_trade_price);

// The requests of one frame in the order they are carried out, with the orders copy for "cancel all".
struct TradesWindowStep {
    enum class Kind : std::uint8_t { ClosePosition, CancelOrder } kind;
    std::size_t column = 0;
    OrderRow order;
};
std::vector<TradesWindowStep> trades_window_steps(const TradesWindowActions& actions,
                                                  const std::vector<OrderRow>& orders);

}  // namespace dudovevo
