#pragma once

#include <boost/json/value.hpp>
#include <cstdint>

namespace dudovevo {

// A message id or moment as the chat replies carry it: a JSON integer that fits a signed 64-bit
// number, else 0 (a missing member, a float, a text or a larger integer alike).
std::int64_t chat_int64(const boost::json::value* v);

}  // namespace dudovevo
