#pragma once

#include <boost/json/value.hpp>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo::bybit {

// The reply's "result" when retCode is 0, "{code}: {retMsg}" for another code, "HTTP {}: {}" for a
// reply without an integer retCode.
Result<boost::json::value> reply_result(int status, std::string_view body);

}  // namespace dudovevo::bybit
