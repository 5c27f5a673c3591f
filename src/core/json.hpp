#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// Venue replies carry numbers as numbers or as numeric text; a missing member (nullptr), any other
// value and a number too large for a double read as 0.
double json_number(const boost::json::value* v);
inline double json_number(const boost::json::value& v) { return json_number(&v); }
// The same reading of a numeric text.
double json_number_text(std::string_view text);

// A text as it is, a number as the writer prints it, anything else (missing included) empty.
std::string json_text(const boost::json::value* v);
inline std::string json_text(const boost::json::value& v) { return json_text(&v); }

// The member `key` of `v` when `v` is an object holding it, else nullptr.
const boost::json::value* json_member(const boost::json::value* v, std::string_view key);
inline const boost::json::value* json_member(const boost::json::value& v, std::string_view key) {
    return json_member(&v, key);
}

// A float in the shortest text that reads back to the same 64-bit float, fixed or with an exponent
// whichever is shorter ("0.1", "100", "1e-7", "1e300"). Not-a-number and the infinities have no
// JSON form and print as null.
std::string json_double_text(double d);

// Compact JSON with the members of every object in ascending byte order of their keys.
std::string write_json_sorted(const boost::json::value& v);

// Parses a whole text as JSON; a failure reads "{} at line {} column {}".
Result<boost::json::value> parse_json(std::string_view text);

}  // namespace dudovevo
