/*
 * Walks a batch answer in order and stops at the first failed element, returning a copy that does
 * not depend on the list.
 */
#include "venues/weex/answers.hpp"

#include "core/json.hpp"

namespace dudovevo::weex {

std::optional<boost::json::value> find_failed_element(const boost::json::value* list) {
    const auto* elements = list != nullptr ? list->if_array() : nullptr;
    if (elements == nullptr) return std::nullopt;
    for (const boost::json::value& element : *elements) {
        const auto* success = json_member(element, "success");
        // A "success" that is missing or no boolean does not count as a failure.
        if (success != nullptr && success->is_bool() && !success->get_bool()) return element;
    }
    return std::nullopt;
}

}  // namespace dudovevo::weex
