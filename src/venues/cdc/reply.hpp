/*
 * Declares the check that turns a raw reply into its payload or an error.
 */
#pragma once

#include <boost/json/value.hpp>

#include "core/result.hpp"
#include "venues/reply_rules.hpp"

namespace dudovevo::cdc {

Result<boost::json::value> check_reply(const Reply& r);

}  // namespace dudovevo::cdc
