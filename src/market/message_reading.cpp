/*
 * Reads fields out of venue messages through matching overloads for two JSON trees, Boost.JSON
 * values and simdjson DOM elements, so the same parsing code can work on either. A missing key, a
 * wrong type or an index past the end yields null, an empty result or zero instead of an
 * exception, which lets lookups be chained without checks between them. StreamValue and
 * StreamItems keep simdjson handles as raw bytes that point into the parser's document, so they
 * and the text views taken from them must not outlive it. The last two functions do clamped
 * integer arithmetic for times and numbers.
 */
#include "market/message_reading.hpp"

#include <simdjson.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "market/number_text.hpp"

namespace dudovevo {

namespace {

namespace dom = simdjson::dom;

// Shared by the Boost.JSON lookups, which return references: a miss needs an object that outlives
// the call.
const boost::json::value null_value;

// A null and an empty array to hand out for whatever is missing; read only once built.
struct StreamBlanks {
    // Owns the document that the two handles below point into, so it has to live as long as they
    // do.
    dom::parser parser;
    dom::element null;
    dom::array empty;

    StreamBlanks() {
        // The 9 is the length of the literal. Its content is fixed and valid, so the results are
        // taken without an error check.
        const dom::element root = parser.parse("[null,[]]", 9).value_unsafe();
        null = root.at(0).value_unsafe();
        empty = root.at(1).get_array().value_unsafe();
    }
};

const StreamBlanks& blanks() {
    // Built on the first call, so a StreamValue made during static initialisation in another
    // source file still finds it ready. The language makes that first construction happen once
    // even with several threads.
    static const StreamBlanks b;
    return b;
}

// Copying through bytes is defined only for trivially copyable types. Pinning the size as well
// makes a simdjson release with another layout fail here rather than at run time.
static_assert(sizeof(dom::element) == 16 && std::is_trivially_copyable_v<dom::element>);
static_assert(sizeof(dom::array::iterator) == 16 && std::is_trivially_copyable_v<dom::array::iterator>);

template <class T>
T from_bytes(const unsigned char* bytes) {
    // The bytes are copied into a real object instead of being cast in place, which would break
    // the aliasing rules and might be misaligned. T must be default constructible.
    T out;
    std::memcpy(static_cast<void*>(&out), bytes, sizeof out);
    return out;
}

template <class T>
void to_bytes(const T& value, unsigned char* bytes) {
    std::memcpy(bytes, static_cast<const void*>(&value), sizeof value);
}

}  // namespace

// A default value is a real JSON null, not an empty simdjson handle, so asking it for its type or
// a member works like on any other element.
StreamValue::StreamValue() { to_bytes(blanks().null, bytes_); }
StreamValue::StreamValue(const dom::element& e) { to_bytes(e, bytes_); }
dom::element StreamValue::dom() const { return from_bytes<dom::element>(bytes_); }

StreamValue StreamItems::iterator::operator*() const {
    return StreamValue(*from_bytes<dom::array::iterator>(bytes_));
}

StreamItems::iterator& StreamItems::iterator::operator++() {
    // The stored bytes cannot be advanced in place: the iterator is unpacked, moved one element on
    // and packed again.
    auto it = from_bytes<dom::array::iterator>(bytes_);
    ++it;
    to_bytes(it, bytes_);
    return *this;
}

bool StreamItems::iterator::operator==(const iterator& other) const {
    return from_bytes<dom::array::iterator>(bytes_) == from_bytes<dom::array::iterator>(other.bytes_);
}

StreamItems::StreamItems(const StreamValue& v) {
    dom::array arr;
    // Anything but an array is walked as the blank one, so a range-for over it runs zero times.
    // Both ends must come from the same array for their comparison to end the loop.
    if (v.dom().get(arr) != simdjson::SUCCESS) arr = blanks().empty;
    to_bytes(arr.begin(), begin_.bytes_);
    to_bytes(arr.end(), end_.bytes_);
}

const boost::json::value& member(const boost::json::value& v, std::string_view key) {
    const auto* obj = v.if_object();
    // A missing key and a key holding null look the same to the caller; find_member tells them
    // apart.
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

// Reads strings only: for a JSON number text_of gives an empty view, so 1.5 without quotes is not
// picked up here.
std::optional<double> decimal_text(const boost::json::value& v) { return parse_decimal(text_of(v)); }

std::optional<std::int64_t> json_i64(const boost::json::value& v) {
    if (v.is_int64()) return v.get_int64();
    // An unsigned value is accepted up to 9223372036854775807; one more gives nullopt instead of
    // wrapping to a negative number. Doubles are refused even when whole, such as 5.0.
    if (v.is_uint64() && v.get_uint64() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()}) {
        return static_cast<std::int64_t>(v.get_uint64());
    }
    return std::nullopt;
}

StreamValue member(const StreamValue& v, std::string_view key) {
    dom::object obj;
    if (v.dom().get(obj) != simdjson::SUCCESS) return {};
    dom::element last = blanks().null;
    // The loop does not stop at the first match: for {"p":1,"p":2} it returns 2, the value
    // Boost.JSON also keeps when it parses a repeated key.
    for (const dom::key_value_pair field : obj) {
        if (field.key == key) last = field.value;
    }
    return StreamValue(last);
}

StreamValue element(const StreamValue& v, std::size_t index) {
    dom::array arr;
    if (v.dom().get(arr) != simdjson::SUCCESS) return {};
    dom::element out;
    if (arr.at(index).get(out) != simdjson::SUCCESS) return {};
    return StreamValue(out);
}

std::string_view text_of(const StreamValue& v) {
    std::string_view s;
    return v.dom().get(s) == simdjson::SUCCESS ? s : std::string_view{};
}

// Unlike text_of, this separates an empty string, which gives an empty view, from a value that is
// not a string, which gives nullopt.
std::optional<std::string_view> string_of(const StreamValue& v) {
    std::string_view s;
    if (v.dom().get(s) != simdjson::SUCCESS) return std::nullopt;
    return s;
}

bool text_is(const StreamValue& v, std::string_view expected) {
    std::string_view s;
    return v.dom().get(s) == simdjson::SUCCESS && s == expected;
}

bool is_true(const StreamValue& v) {
    bool b = false;
    return v.dom().get(b) == simdjson::SUCCESS && b;
}

std::optional<double> decimal_text(const StreamValue& v) { return parse_decimal(text_of(v)); }

std::optional<std::int64_t> json_i64(const StreamValue& v) {
    switch (v.dom().type()) {
        case dom::element_type::INT64: return v.dom().get_int64().value_unsafe();
        case dom::element_type::UINT64: {
            const std::uint64_t u = v.dom().get_uint64().value_unsafe();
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

// Takes numbers and numeric strings alike, so 1.5 and "1.5" read the same. Zero also stands for
// unreadable text and for other types; a caller that must tell these from a real zero has to check
// the type first.
double json_number(const StreamValue& v) {
    double out = 0.0;
    switch (v.dom().type()) {
        case dom::element_type::DOUBLE: out = v.dom().get_double().value_unsafe(); break;
        case dom::element_type::INT64: out = static_cast<double>(v.dom().get_int64().value_unsafe()); break;
        case dom::element_type::UINT64: out = static_cast<double>(v.dom().get_uint64().value_unsafe()); break;
        // As json_number_text reads it, the plain digits without from_chars.
        case dom::element_type::STRING:
            return read_decimal_text(v.dom().get_string().value_unsafe()).value_or(0.0);
        case dom::element_type::ARRAY:
        case dom::element_type::OBJECT:
        case dom::element_type::BOOL:
        case dom::element_type::NULL_VALUE: return 0.0;
    }
    // Guards the numeric cases; the string case has already returned.
    return std::isfinite(out) ? out : 0.0;
}

std::string json_text(const StreamValue& v) {
    switch (v.dom().type()) {
        case dom::element_type::STRING: return std::string(v.dom().get_string().value_unsafe());
        case dom::element_type::INT64: return std::to_string(v.dom().get_int64().value_unsafe());
        case dom::element_type::UINT64: return std::to_string(v.dom().get_uint64().value_unsafe());
        case dom::element_type::DOUBLE: {
            const double d = v.dom().get_double().value_unsafe();
            // JSON has no text for infinity or NaN, so such a double becomes empty like a
            // non-scalar value.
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
bool is_object(const StreamValue& v) { return v.dom().type() == dom::element_type::OBJECT; }
bool is_array(const boost::json::value& v) { return v.is_array(); }
bool is_array(const StreamValue& v) { return v.dom().type() == dom::element_type::ARRAY; }
bool is_null(const boost::json::value& v) { return v.is_null(); }
bool is_null(const StreamValue& v) { return v.dom().type() == dom::element_type::NULL_VALUE; }

std::size_t array_size(const boost::json::value& v) {
    const auto* arr = v.if_array();
    return arr == nullptr ? 0 : arr->size();
}

std::size_t array_size(const StreamValue& v) {
    dom::array arr;
    // simdjson stores this count in 24 bits and caps it at 16777215, so a larger array reports
    // that number.
    return v.dom().get(arr) == simdjson::SUCCESS ? arr.size() : 0;
}

std::span<const boost::json::value> items(const boost::json::value& v) {
    const auto* arr = v.if_array();
    if (arr == nullptr) return {};
    // The span borrows the array's storage: it ends with the value and is invalidated when the
    // array grows.
    return {arr->data(), arr->size()};
}

StreamItems items(const StreamValue& v) { return StreamItems(v); }

const boost::json::value* find_member(const boost::json::value& v, std::string_view key) {
    const auto* obj = v.if_object();
    // A null pointer means the key is absent or the value is no object; a key holding null gives a
    // pointer to that null.
    return obj == nullptr ? nullptr : obj->if_contains(key);
}

std::optional<StreamValue> find_member(const StreamValue& v, std::string_view key) {
    dom::object obj;
    if (v.dom().get(obj) != simdjson::SUCCESS) return std::nullopt;
    // Set again on every match so that a repeated key ends with its last value, as in member.
    std::optional<StreamValue> found;
    for (const dom::key_value_pair field : obj) {
        if (field.key == key) found = StreamValue(field.value);
    }
    return found;
}

boost::json::value json_copy(const boost::json::value& v) { return v; }

// Rebuilds the element recursively as a Boost.JSON value that owns its strings and children, so
// the copy stays usable after the parser takes its next document. Recursion is as deep as the
// nesting of the message.
boost::json::value json_copy(const StreamValue& v) {
    switch (v.dom().type()) {
        case dom::element_type::ARRAY: {
            boost::json::array out;
            for (const StreamValue e : items(v)) out.push_back(json_copy(e));
            return out;
        }
        case dom::element_type::OBJECT: {
            boost::json::object out;
            dom::object obj;
            if (v.dom().get(obj) != simdjson::SUCCESS) return out;
            // A key written twice keeps its last value.
            for (const dom::key_value_pair field : obj) out[field.key] = json_copy(StreamValue(field.value));
            return out;
        }
        case dom::element_type::INT64: return v.dom().get_int64().value_unsafe();
        case dom::element_type::UINT64: return v.dom().get_uint64().value_unsafe();
        case dom::element_type::DOUBLE: return v.dom().get_double().value_unsafe();
        case dom::element_type::STRING: return boost::json::string(v.dom().get_string().value_unsafe());
        case dom::element_type::BOOL: return v.dom().get_bool().value_unsafe();
        case dom::element_type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

std::int64_t latency_between(std::int64_t now_ms, std::int64_t sent_ms) {
    std::int64_t out = 0;
    // Normally a plain difference: now 1000 and sent 940 give 60, while a venue clock running
    // ahead, sent 1050, gives -50. A garbage stamp could overflow, which is undefined for signed
    // integers, hence the checked builtin.
    if (__builtin_sub_overflow(now_ms, sent_ms, &out)) {
        // The sign of the stamp tells the direction: subtracting a negative can only overflow
        // upwards, subtracting a positive only downwards.
        out =
            sent_ms < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

std::int64_t saturating_i64(double d) {
    // NaN fails every comparison below and would reach the cast, whose result is undefined for it.
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; everything from it upwards is out of range.
    constexpr double limit = 9223372036854775808.0;
    if (d >= limit) return std::numeric_limits<std::int64_t>::max();
    // The lower test is strict because -2^63 itself fits in the type, whereas +2^63 does not.
    // Values within range lose their fraction towards zero, so -2.7 becomes -2.
    if (d < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace dudovevo
