#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/order_row.hpp"

namespace dudovevo {

// The id of a placeholder row for an order sent at `sent_ms` (milliseconds since the Unix epoch).
std::string placeholder_order_id(std::int64_t sent_ms);

// True for ids that begin with the 7 bytes "pending"; a bare "pending" counts too.
bool is_placeholder_order_id(std::string_view order_id);

inline bool is_placeholder(const OrderRow& row) { return is_placeholder_order_id(row.order_id); }

// After a placement the venue took: the connection's first row with `placeholder_id` takes
// `venue_id`. When the connection already holds a row with that id (the private stream confirmed it
// first, perhaps at a rounded price) or the order rests nowhere (no id), the placeholder goes
// instead; so does every id-less row of the connection. For the rows under the list's one hold.
void settle_placeholder(std::vector<OrderRow>& orders, std::uint32_t connection_id,
                        std::string_view placeholder_id, const std::optional<std::string>& venue_id);

}  // namespace dudovevo
