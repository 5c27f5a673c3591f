#pragma once

#include <cstddef>
#include <string_view>

#include "market/order_row.hpp"

namespace dudovevo {

struct DudovevoApp;

// The window's order actions, on the GUI thread inside the frame. Each checks, prepares and starts
// its tasks through the trading state's order starters; it never waits for the network. A refusal is
// one log line and nothing is sent. The column index is valid by contract.

// Buys when `side` is "BUY_OPEN", else sells, at `price` with the column's size. On a trading venue a
// placeholder row is in `orders` before the task starts.
void place_column_order(DudovevoApp& app, std::size_t column_index, std::string_view side, double price);

// Closes by market every position of the column's connection in the column's symbol, one task each.
void close_column_position(DudovevoApp& app, std::size_t column_index);

// Cancels one resting order; a placeholder not yet confirmed by the venue is skipped silently.
void cancel_order_row(DudovevoApp& app, OrderRow order);

}  // namespace dudovevo
