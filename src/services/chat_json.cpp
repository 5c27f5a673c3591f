/*
 * Reads a signed 64-bit integer from JSON, checking the range of unsigned values before the cast
 * so that none turns negative.
 */
#include "services/chat_json.hpp"

#include <limits>

namespace dudovevo {

std::int64_t chat_int64(const boost::json::value* v) {
    if (v == nullptr) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64() &&
        v->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(v->get_uint64());
    }
    return 0;
}

}  // namespace dudovevo
