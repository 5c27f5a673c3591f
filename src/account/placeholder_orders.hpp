#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "market/order_row.hpp"

namespace dudovevo {

// The id of a placeholder row for an order sent at `sent_ms` (milliseconds since the Unix epoch).
std::string placeholder_order_id(std::int64_t sent_ms);

// True for ids that begin with the 7 bytes "pending"; a bare "pending" counts too.
bool is_placeholder_order_id(std::string_view order_id);

inline bool is_placeholder(const OrderRow& row) { return is_placeholder_order_id(row.order_id); }

}  // namespace dudovevo
