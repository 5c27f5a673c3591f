/*
 * Edits plain row vectors for events of a private stream, taking no lock itself. Each function
 * first erases the rows the event supersedes and then appends at most one new row, so a changed
 * row moves to the end of the list.
 */
#include "account/stream_rows.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/decimal_format.hpp"

namespace dudovevo {
namespace {

// `symbol` must not view text inside `rows`: erasing moves rows while the comparison still reads
// it.
void erase_symbol(std::vector<PositionRow>& rows, std::uint32_t connection_id, std::string_view symbol) {
    std::erase_if(rows, [&](const PositionRow& row) {
        return row.connection_id == connection_id && row.symbol == symbol;
    });
}

}  // namespace

void apply_stream_order(std::vector<OrderRow>& rows, const OrderConfirmation& confirmation, bool stays_listed,
                        double remaining_qty) {
    std::erase_if(rows, [&](const OrderRow& row) { return !keep_row_after_confirmation(row, confirmation); });
    // The erase above has already run, so an order that is no longer listed simply leaves the
    // list.
    if (!stays_listed) return;
    rows.push_back(OrderRow{confirmation.order_id, confirmation.symbol, confirmation.side,
                            format_trimmed_decimal(remaining_qty), confirmation.price,
                            confirmation.connection_id});
}

void apply_stream_position_amount(std::vector<PositionRow>& rows, std::uint32_t connection_id,
                                  std::string_view symbol, double amount, double entry_price) {
    PositionRow fresh;
    const auto earlier = std::find_if(rows.begin(), rows.end(), [&](const PositionRow& row) {
        return row.connection_id == connection_id && row.symbol == symbol;
    });
    // These values are copied before the erase below, which invalidates `earlier`. Without an
    // earlier row both fields keep their defaults.
    if (earlier != rows.end()) {
        fresh.leverage = earlier->leverage;
        fresh.liquidation_price = earlier->liquidation_price;
    }
    erase_symbol(rows, connection_id, symbol);
    // Tested after the erase, so a zero amount still removes the old rows.
    if (amount == 0.0) return;
    fresh.symbol = std::string(symbol);
    // The sign moves into `is_long`: an amount of -0.5 gives size 0.5 and `is_long` false.
    fresh.size = std::fabs(amount);
    fresh.close_size = fresh.size;
    fresh.entry_price = entry_price;
    fresh.connection_id = connection_id;
    fresh.is_long = amount > 0.0;
    rows.push_back(std::move(fresh));
}

void replace_stream_position(std::vector<PositionRow>& rows, std::uint32_t connection_id,
                             std::string_view symbol, std::optional<PositionRow> row) {
    erase_symbol(rows, connection_id, symbol);
    if (row) rows.push_back(std::move(*row));
}

}  // namespace dudovevo
