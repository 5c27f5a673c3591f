/*
 * Reads a JSON value as a signed 64-bit integer from either of Boost.JSON's integer kinds.
 */
#include "core/json_int64.hpp"

#include <limits>

namespace dudovevo {

std::optional<std::int64_t> json_int64(const boost::json::value* v) {
    if (v == nullptr) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    // Checked before the cast: 9223372036854775807 passes, 9223372036854775808 yields nothing.
    if (v->is_uint64() &&
        v->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(v->get_uint64());
    }
    return std::nullopt;
}

}  // namespace dudovevo
