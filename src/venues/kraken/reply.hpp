/*
 * Declares the rules that turn a raw futures or spot reply into a payload or an error.
 */
#pragma once

#include <boost/json/value.hpp>

#include "core/result.hpp"
#include "venues/reply_rules.hpp"

namespace dudovevo::kraken {

Result<boost::json::value> check_futures_reply(const Reply& r);
Result<boost::json::value> check_spot_reply(const Reply& r);

}  // namespace dudovevo::kraken
