#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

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

// now − sent, saturating: a venue stamp far off the clock must not overflow the difference.
std::int64_t latency_between(std::int64_t now_ms, std::int64_t sent_ms);

// A float-to-integer conversion that saturates at the 64-bit range and reads NaN as 0.
std::int64_t saturating_i64(double d);

}  // namespace dudovevo
