/*
 * Treats an empty or "0x00" order id as no id at all.
 */
#include "venues/grvt/answers.hpp"

namespace dudovevo::grvt {

std::optional<std::string> keep_nonempty_order_id(std::optional<std::string> id) {
    if (!id || id->empty() || *id == "0x00") return std::nullopt;
    return id;
}

}  // namespace dudovevo::grvt
