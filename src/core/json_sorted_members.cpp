#include "core/json_sorted_members.hpp"

#include <algorithm>

namespace dudovevo {

std::vector<const boost::json::key_value_pair*> sorted_members(const boost::json::object& o) {
    std::vector<const boost::json::key_value_pair*> members;
    members.reserve(o.size());
    for (const auto& kv : o) members.push_back(&kv);
    // Byte order: std::string_view compares as unsigned chars via char_traits.
    std::sort(members.begin(), members.end(),
              [](const auto* a, const auto* b) { return a->key() < b->key(); });
    return members;
}

}  // namespace dudovevo
