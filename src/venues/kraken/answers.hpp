#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace dudovevo::kraken {

// A futures order answer: the order id of a placed or partly filled order, none for one filled at
// once, "ордер отклонён: {status}" for any other status.
Result<std::optional<std::string>> check_kraken_futures_reply(const boost::json::value& answer);

}  // namespace dudovevo::kraken
