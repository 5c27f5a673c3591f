#include "market/message_reading.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/decimal_format.hpp"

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

std::optional<double> decimal_text(const boost::json::value& v) { return parse_decimal(text_of(v)); }

std::optional<std::int64_t> json_i64(const boost::json::value& v) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64() && v.get_uint64() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
        return static_cast<std::int64_t>(v.get_uint64());
    }
    return std::nullopt;
}

std::int64_t latency_between(std::int64_t now_ms, std::int64_t sent_ms) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(now_ms, sent_ms, &out)) {
        out =
            sent_ms < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return out;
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
