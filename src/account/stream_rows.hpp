#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "account/order_confirmation.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"

namespace dudovevo {

// One order event of a private stream applied to the rows: the stale copy and the placeholders the
// confirmation stands for go; when the order stays listed its row is appended with the remaining
// quantity. Run under the list's one hold.
void apply_stream_order(std::vector<OrderRow>& rows, const OrderConfirmation& confirmation, bool stays_listed,
                        double remaining_qty);

// A position amount for a symbol (signed, positive for long) replaces the connection's rows of the
// symbol; the leverage and liquidation price of the first of them are kept, since the event does not
// carry them. An amount of 0 leaves no row.
void apply_stream_position_amount(std::vector<PositionRow>& rows, std::uint32_t connection_id,
                                  std::string_view symbol, double amount, double entry_price);

// The connection's rows of the symbol give way to `row` (none: the position is closed).
void replace_stream_position(std::vector<PositionRow>& rows, std::uint32_t connection_id,
                             std::string_view symbol, std::optional<PositionRow> row);

}  // namespace dudovevo
