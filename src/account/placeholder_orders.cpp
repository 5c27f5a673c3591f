/*
 * Tells placeholder rows from venue-confirmed ones by an id prefix alone, and settles a
 * placeholder once its placement is answered: the row is either renamed to the venue's id or
 * blanked and swept out.
 */
#include "account/placeholder_orders.hpp"

#include <algorithm>
#include <string>

namespace dudovevo {

std::string placeholder_order_id(std::int64_t sent_ms) { return "pending-" + std::to_string(sent_ms); }

bool is_placeholder_order_id(std::string_view order_id) { return order_id.starts_with("pending"); }

void settle_placeholder(std::vector<OrderRow>& orders, std::uint32_t connection_id,
                        std::string_view placeholder_id, const std::optional<std::string>& venue_id) {
    const auto ours = [connection_id](const OrderRow& row) { return row.connection_id == connection_id; };
    // Looked up before the rename below, which would otherwise put the same order in the list
    // twice.
    const bool streamed = venue_id && std::any_of(orders.begin(), orders.end(), [&](const OrderRow& row) {
                              return ours(row) && row.order_id == *venue_id;
                          });
    const auto placeholder = std::find_if(orders.begin(), orders.end(), [&](const OrderRow& row) {
        return ours(row) && row.order_id == placeholder_id;
    });
    // An empty id marks the row for the sweep that follows.
    if (placeholder != orders.end())
        placeholder->order_id = venue_id && !streamed ? *venue_id : std::string();
    std::erase_if(orders, [&](const OrderRow& row) { return ours(row) && row.order_id.empty(); });
}

}  // namespace dudovevo
