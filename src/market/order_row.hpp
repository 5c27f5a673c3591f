#pragma once

#include <cstdint>
#include <string>

namespace dudovevo {

// One resting order of one connection.
struct OrderRow {
    // The venue's id, or "pending-{ms}" while a placed order waits for it.
    std::string order_id;
    std::string symbol;
    // "BUY" or "SELL".
    std::string side;
    // Remaining quantity as short decimal text.
    std::string qty_text;
    double price = 0.0;
    std::uint32_t connection_id = 0;

    bool operator==(const OrderRow&) const = default;
};

// Takes over both texts; side from the buy flag, the quantity through format_trimmed_decimal.
// Nothing is checked: readers pass what the venue sent.
OrderRow new_order_row(std::uint32_t connection_id, std::string order_id, std::string symbol, bool is_buy,
                       double price, double remaining_qty);

}  // namespace dudovevo
