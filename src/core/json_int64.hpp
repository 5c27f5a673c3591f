#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>

namespace dudovevo {

// A JSON integer that fits a signed 64-bit number; nothing for a missing member (nullptr), a float,
// a text or a larger integer.
std::optional<std::int64_t> json_int64(const boost::json::value* v);

}  // namespace dudovevo
