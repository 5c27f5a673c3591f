#include "market/message_reading.hpp"

#include <simdjson.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/decimal_format.hpp"
#include "core/json.hpp"

namespace dudovevo {

namespace {

namespace dom = simdjson::dom;

const boost::json::value null_value;

// A null and an empty array to hand out for whatever is missing; read only once built.
struct StreamBlanks {
    dom::parser parser;
    dom::element null;
    dom::array empty;

    StreamBlanks() {
        const dom::element root = parser.parse("[null,[]]", 9).value_unsafe();
        null = root.at(0).value_unsafe();
        empty = root.at(1).get_array().value_unsafe();
    }
};

const StreamBlanks& blanks() {
    static const StreamBlanks b;
    return b;
}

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

StreamValue member(const StreamValue& v, std::string_view key) {
    dom::object obj;
    if (v.get(obj) != simdjson::SUCCESS) return blanks().null;
    dom::element last = blanks().null;
    for (const dom::key_value_pair field : obj) {
        if (field.key == key) last = field.value;
    }
    return last;
}

StreamValue element(const StreamValue& v, std::size_t index) {
    dom::array arr;
    if (v.get(arr) != simdjson::SUCCESS) return blanks().null;
    dom::element out;
    if (arr.at(index).get(out) != simdjson::SUCCESS) return blanks().null;
    return out;
}

std::string_view text_of(const StreamValue& v) {
    std::string_view s;
    return v.get(s) == simdjson::SUCCESS ? s : std::string_view{};
}

bool text_is(const StreamValue& v, std::string_view expected) {
    std::string_view s;
    return v.get(s) == simdjson::SUCCESS && s == expected;
}

bool is_true(const StreamValue& v) {
    bool b = false;
    return v.get(b) == simdjson::SUCCESS && b;
}

std::optional<double> decimal_text(const StreamValue& v) { return parse_decimal(text_of(v)); }

std::optional<std::int64_t> json_i64(const StreamValue& v) {
    switch (v.type()) {
        case dom::element_type::INT64: return v.get_int64().value_unsafe();
        case dom::element_type::UINT64: {
            const std::uint64_t u = v.get_uint64().value_unsafe();
            if (u <= std::uint64_t{std::numeric_limits<std::int64_t>::max()})
                return static_cast<std::int64_t>(u);
            return std::nullopt;
        }
        case dom::element_type::ARRAY:
        case dom::element_type::OBJECT:
        case dom::element_type::DOUBLE:
        case dom::element_type::STRING:
        case dom::element_type::BOOL:
        case dom::element_type::NULL_VALUE: return std::nullopt;
    }
    return std::nullopt;
}

double json_number(const StreamValue& v) {
    double out = 0.0;
    switch (v.type()) {
        case dom::element_type::DOUBLE: out = v.get_double().value_unsafe(); break;
        case dom::element_type::INT64: out = static_cast<double>(v.get_int64().value_unsafe()); break;
        case dom::element_type::UINT64: out = static_cast<double>(v.get_uint64().value_unsafe()); break;
        case dom::element_type::STRING: return json_number_text(v.get_string().value_unsafe());
        case dom::element_type::ARRAY:
        case dom::element_type::OBJECT:
        case dom::element_type::BOOL:
        case dom::element_type::NULL_VALUE: return 0.0;
    }
    return std::isfinite(out) ? out : 0.0;
}

std::string json_text(const StreamValue& v) {
    switch (v.type()) {
        case dom::element_type::STRING: return std::string(v.get_string().value_unsafe());
        case dom::element_type::INT64: return std::to_string(v.get_int64().value_unsafe());
        case dom::element_type::UINT64: return std::to_string(v.get_uint64().value_unsafe());
        case dom::element_type::DOUBLE: {
            const double d = v.get_double().value_unsafe();
            return std::isfinite(d) ? json_double_text(d) : "";
        }
        case dom::element_type::ARRAY:
        case dom::element_type::OBJECT:
        case dom::element_type::BOOL:
        case dom::element_type::NULL_VALUE: return {};
    }
    return {};
}

bool is_object(const boost::json::value& v) { return v.is_object(); }
bool is_object(const StreamValue& v) { return v.type() == dom::element_type::OBJECT; }
bool is_array(const boost::json::value& v) { return v.is_array(); }
bool is_array(const StreamValue& v) { return v.type() == dom::element_type::ARRAY; }
bool is_null(const boost::json::value& v) { return v.is_null(); }
bool is_null(const StreamValue& v) { return v.type() == dom::element_type::NULL_VALUE; }

std::size_t array_size(const boost::json::value& v) {
    const auto* arr = v.if_array();
    return arr == nullptr ? 0 : arr->size();
}

std::size_t array_size(const StreamValue& v) {
    dom::array arr;
    return v.get(arr) == simdjson::SUCCESS ? arr.size() : 0;
}

std::span<const boost::json::value> items(const boost::json::value& v) {
    const auto* arr = v.if_array();
    if (arr == nullptr) return {};
    return {arr->data(), arr->size()};
}

dom::array items(const StreamValue& v) {
    dom::array arr;
    return v.get(arr) == simdjson::SUCCESS ? arr : blanks().empty;
}

const boost::json::value* find_member(const boost::json::value& v, std::string_view key) {
    const auto* obj = v.if_object();
    return obj == nullptr ? nullptr : obj->if_contains(key);
}

std::optional<StreamValue> find_member(const StreamValue& v, std::string_view key) {
    dom::object obj;
    if (v.get(obj) != simdjson::SUCCESS) return std::nullopt;
    std::optional<StreamValue> found;
    for (const dom::key_value_pair field : obj) {
        if (field.key == key) found = field.value;
    }
    return found;
}

boost::json::value json_copy(const boost::json::value& v) { return v; }

boost::json::value json_copy(const StreamValue& v) {
    switch (v.type()) {
        case dom::element_type::ARRAY: {
            boost::json::array out;
            for (const dom::element e : items(v)) out.push_back(json_copy(e));
            return out;
        }
        case dom::element_type::OBJECT: {
            boost::json::object out;
            dom::object obj;
            if (v.get(obj) != simdjson::SUCCESS) return out;
            // A key written twice keeps its last value.
            for (const dom::key_value_pair field : obj) out[field.key] = json_copy(field.value);
            return out;
        }
        case dom::element_type::INT64: return v.get_int64().value_unsafe();
        case dom::element_type::UINT64: return v.get_uint64().value_unsafe();
        case dom::element_type::DOUBLE: return v.get_double().value_unsafe();
        case dom::element_type::STRING: return boost::json::string(v.get_string().value_unsafe());
        case dom::element_type::BOOL: return v.get_bool().value_unsafe();
        case dom::element_type::NULL_VALUE: return nullptr;
    }
    return nullptr;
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
