#include "account/order_confirmation.hpp"

#include <cmath>

#include "account/placeholder_orders.hpp"

namespace dudovevo {

namespace {

// Prices arrive through different text-to-number roads; anything closer is the same price.
constexpr double kSamePrice = 1e-12;

}  // namespace

bool keep_row_after_confirmation(const OrderRow& row, const OrderConfirmation& confirmation) {
    if (row.connection_id != confirmation.connection_id) return true;
    if (row.order_id == confirmation.order_id) return false;
    if (!is_placeholder(row)) return true;
    if (row.symbol != confirmation.symbol || row.side != confirmation.side) return true;
    // A NaN on either side fails the comparison and keeps the row.
    return !(std::fabs(row.price - confirmation.price) < kSamePrice);
}

}  // namespace dudovevo
