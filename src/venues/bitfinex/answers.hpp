#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace dudovevo::bitfinex {

// A notification list whose status (element 6) is "ERROR" or "FAILURE" fails with its text
// (element 7); any other answer comes back unchanged.
Result<boost::json::value> bitfinex_reply_error(boost::json::value answer);

// The "msg" of a refused authentication when `failed` holds.
std::optional<std::string> auth_failure_text(bool failed, const boost::json::value& answer);

}  // namespace dudovevo::bitfinex
