#pragma once

#include <cstdint>
#include <string>

#include "market/order_row.hpp"

namespace dudovevo {

// What a private stream learns when the venue confirms one order.
struct OrderConfirmation {
    std::uint32_t connection_id = 0;
    std::string order_id;
    std::string symbol;
    // "BUY" or "SELL".
    std::string side;
    double price = 0.0;
};

// The retain test a private stream runs over `orders` before it appends the confirmed row: the
// stale copy of the confirmed order goes, and so does every placeholder of the same connection,
// symbol, side and price that the confirmation stands for.
bool keep_row_after_confirmation(const OrderRow& row, const OrderConfirmation& confirmation);

}  // namespace dudovevo
