/*
 * Gathers the parts of a resting order into one row; the quantity becomes text here, so row
 * equality compares its formatted form while the price is compared as a double.
 */
#include "market/order_row.hpp"

#include <string>
#include <utility>

#include "core/decimal_format.hpp"

namespace dudovevo {

OrderRow new_order_row(std::uint32_t connection_id, std::string order_id, std::string symbol, bool is_buy,
                       double price, double remaining_qty) {
    return OrderRow{
        .order_id = std::move(order_id),
        .symbol = std::move(symbol),
        .side = is_buy ? "BUY" : "SELL",
        .qty_text = format_trimmed_decimal(remaining_qty),
        .price = price,
        .connection_id = connection_id,
    };
}

}  // namespace dudovevo
