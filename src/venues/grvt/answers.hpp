#pragma once

#include <optional>
#include <string>

namespace dudovevo::grvt {

// The venue writes "0x00" where an order has no id yet.
std::optional<std::string> keep_nonempty_order_id(std::optional<std::string> id);

}  // namespace dudovevo::grvt
