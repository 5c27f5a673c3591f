#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>

namespace dudovevo::cdc {

// "{code}: {message}" of a refused answer when `failed` holds.
std::optional<std::string> code_message_error_text(bool failed, const boost::json::value& answer);

}  // namespace dudovevo::cdc
