#include "market/message_reading.hpp"

#include <cmath>
#include <limits>

namespace dudovevo {

namespace {
const boost::json::value null_value;
}  // namespace

const boost::json::value& member(const boost::json::value& v, std::string_view key) {
    const auto* obj = v.if_object();
    if (obj == nullptr) return null_value;
    const auto it = obj->find(key);
    return it == obj->end() ? null_value : it->value();
}

const boost::json::value& element(const boost::json::value& v, std::size_t index) {
    const auto* arr = v.if_array();
    if (arr == nullptr || index >= arr->size()) return null_value;
    return (*arr)[index];
}

std::string_view text_of(const boost::json::value& v) {
    const auto* s = v.if_string();
    return s == nullptr ? std::string_view{} : std::string_view(*s);
}

bool text_is(const boost::json::value& v, std::string_view expected) {
    const auto* s = v.if_string();
    return s != nullptr && std::string_view(*s) == expected;
}

bool is_true(const boost::json::value& v) {
    const auto* b = v.if_bool();
    return b != nullptr && *b;
}

std::int64_t saturating_i64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; everything from it upwards is out of range.
    constexpr double limit = 9223372036854775808.0;
    if (d >= limit) return std::numeric_limits<std::int64_t>::max();
    if (d < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace dudovevo
