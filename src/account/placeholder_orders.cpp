#include "account/placeholder_orders.hpp"

#include <string>

namespace dudovevo {

std::string placeholder_order_id(std::int64_t sent_ms) { return "pending-" + std::to_string(sent_ms); }

bool is_placeholder_order_id(std::string_view order_id) { return order_id.starts_with("pending"); }

}  // namespace dudovevo
