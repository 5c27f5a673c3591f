#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "market/stream_value.hpp"

namespace dudovevo {

// Lookups inside venue messages: whatever is missing (no member, not an object, out of range, not an
// array) reads as null, so a message of an unexpected shape never stops an arm.
const boost::json::value& member(const boost::json::value& v, std::string_view key);
const boost::json::value& element(const boost::json::value& v, std::size_t index);

// The text of a JSON string, or the empty view for anything else.
std::string_view text_of(const boost::json::value& v);
// The value is a JSON string equal to `expected`, byte for byte.
bool text_is(const boost::json::value& v, std::string_view expected);
// True only for the JSON value `true`.
bool is_true(const boost::json::value& v);

// A decimal text over its whole length (an optional leading "+"); a JSON number, "nan", "inf" and
// values outside the double range are not.
std::optional<double> decimal_text(const boost::json::value& v);

// A JSON integer that fits a signed 64-bit value.
std::optional<std::int64_t> json_i64(const boost::json::value& v);

// The same readings of a stream message, so that one arm reads both. Where a key repeats in an
// object the last one counts, as Boost.JSON keeps it.
StreamValue member(const StreamValue& v, std::string_view key);
StreamValue element(const StreamValue& v, std::size_t index);
std::string_view text_of(const StreamValue& v);
// The text of a JSON string; nothing for anything else.
std::optional<std::string_view> string_of(const StreamValue& v);
bool text_is(const StreamValue& v, std::string_view expected);
bool is_true(const StreamValue& v);
std::optional<double> decimal_text(const StreamValue& v);
std::optional<std::int64_t> json_i64(const StreamValue& v);
// As json_number and json_text of core/json.hpp.
double json_number(const StreamValue& v);
std::string json_text(const StreamValue& v);

// Shapes, for arms that read both kinds of value.
bool is_object(const boost::json::value& v);
bool is_object(const StreamValue& v);
bool is_array(const boost::json::value& v);
bool is_array(const StreamValue& v);
bool is_null(const boost::json::value& v);
bool is_null(const StreamValue& v);
// The length of an array, 0 for anything else.
std::size_t array_size(const boost::json::value& v);
std::size_t array_size(const StreamValue& v);
// The elements of an array, none for anything else.
std::span<const boost::json::value> items(const boost::json::value& v);
StreamItems items(const StreamValue& v);
// The member `key` when `v` is an object holding it, null included; nothing otherwise.
const boost::json::value* find_member(const boost::json::value& v, std::string_view key);
std::optional<StreamValue> find_member(const StreamValue& v, std::string_view key);
// The value as a Boost.JSON tree, for the replies built from what a message holds.
boost::json::value json_copy(const boost::json::value& v);
boost::json::value json_copy(const StreamValue& v);

// now − sent, saturating: a venue stamp far off the clock must not overflow the difference.
std::int64_t latency_between(std::int64_t now_ms, std::int64_t sent_ms);

// A float-to-integer conversion that saturates at the 64-bit range and reads NaN as 0.
std::int64_t saturating_i64(double d);

}  // namespace dudovevo
