/*
 * Builds the text lines of the trades window and turns its button choices into an ordered list of
 * steps. The functions work only on their arguments and return new values; carrying out the steps
 * is left to the caller. Columns are matched to positions by connection and symbol, but to
 * instruments by venue and symbol.
 */
#include "shell/trades_model.hpp"

#include <algorithm>
#include <string>

#include "core/decimal_format.hpp"
#include "ladder/order_quantity.hpp"
#include "pnl/trade_text.hpp"

namespace dudovevo {

// Each pass of the loop shortens the view, so it ends; a symbol made of nothing but the ending
// becomes an empty string.
std::string without_swap_usdt_suffix(std::string_view symbol) {
    constexpr std::string_view kSuffix = "-SWAP-USDT";
    while (symbol.ends_with(kSuffix)) symbol.remove_suffix(kSuffix.size());
    return std::string(symbol);
}

std::string positions_orders_title(std::size_t positions, std::size_t orders) {
    return "Позиции и ордера (" + std::to_string(positions + orders) + ")";
}

std::string position_label(const PositionRow& position) {
    return without_swap_usdt_suffix(position.symbol) + " " + format_trimmed_decimal(position.size) + " @ " +
           format_trimmed_decimal(position.entry_price) + "  " + position.leverage + "x";
}

// The comparison is case-sensitive, so "buy" does not count as long.
bool order_is_long(std::string_view side) { return side.size() > 2 && side.starts_with("BUY"); }

std::string order_label(const OrderRow& order) {
    return without_swap_usdt_suffix(order.symbol) + " " + format_trimmed_decimal(order.price) + " x " +
           order.qty_text;
}

std::optional<std::size_t> close_column_for(const PositionRow& position,
                                            const std::vector<LadderColumn>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Both parts must match, because the same symbol can be open in columns of different
        // connections. Without such a column the result is empty.
        if (columns[i].connection_id == position.connection_id && columns[i].symbol == position.symbol)
            return i;
    }
    return std::nullopt;
}

std::string order_size_line(const LadderColumn& column, const InstrumentCatalog::List& instruments,
                            double last_trade_price) {
    // The column's own venue: one symbol text can name instruments of several venues.
    const auto it = std::find_if(instruments.begin(), instruments.end(), [&](const InstrumentInfo& row) {
        return row.venue_id == column.venue_id && row.symbol == column.symbol;
    });
    // When nothing matched, `it` is the end iterator and must not be dereferenced, so step and
    // minimum each need their own fallback.
    const std::string step = it == instruments.end() ? std::string("1") : it->qty_step;
    const double minimum = it == instruments.end() ? 0.0 : it->min_qty;
    auto quantity = order_quantity(column, step, last_trade_price, minimum);
    // A size that cannot be worked out still yields a line, with the error's text in place of the
    // numbers.
    if (!quantity) return column.symbol + ": " + quantity.error().text;
    const auto leverage = static_cast<double>(column.leverage);
    // The margin is the notional divided by the leverage: 500 at 10x needs 50.
    return column.symbol + ": " + quantity->quantity + " монет, позиция $" +
           fixed_text(quantity->notional, 2) + ", маржа $" + fixed_text(quantity->notional / leverage, 2) +
           " при " + std::to_string(column.leverage) + "x";
}

std::vector<TradesWindowStep> trades_window_steps(const TradesWindowActions& actions,
                                                  const std::vector<OrderRow>& orders) {
    // A close request goes first, then the single cancellation, then the cancellations for all
    // orders in list order. A close request plus "cancel all" with two orders gives three steps.
    // Each kind fills only its own field, leaving `column` at 0 or `order` empty, so readers must
    // check `kind` first.
    std::vector<TradesWindowStep> steps;
    if (actions.close_column)
        steps.push_back({TradesWindowStep::Kind::ClosePosition, *actions.close_column, {}});
    if (actions.cancel_order)
        steps.push_back({TradesWindowStep::Kind::CancelOrder, 0, *actions.cancel_order});
    if (actions.cancel_all) {
        // Each step holds its own copy of the order, so the steps stay valid if the caller's list
        // changes while they are carried out.
        for (const auto& order : orders) steps.push_back({TradesWindowStep::Kind::CancelOrder, 0, order});
    }
    return steps;
}

}  // namespace dudovevo
