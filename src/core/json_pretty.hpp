#pragma once

#include <boost/json/value.hpp>
#include <string>

namespace dudovevo {

// JSON for files a person may open: two-space indentation, one array element or object member per
// line, members in ascending byte order of their keys, ": " after a key. An empty array is "[]" and
// an empty object "{}"; no line end after the last bracket. Numbers print as in write_json_sorted.
std::string write_json_pretty(const boost::json::value& v);

}  // namespace dudovevo
