#pragma once

#include <boost/json/value.hpp>

#include "core/result.hpp"
#include "venues/reply_rules.hpp"

namespace dudovevo::binance {

// The COIN-M rule of the generic client.
Result<boost::json::value> check_coinm_reply(const Reply& r);

}  // namespace dudovevo::binance
