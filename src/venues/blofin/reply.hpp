/*
 * Declares the check that turns a Blofin reply into its data or an error.
 */
#pragma once

#include <boost/json/value.hpp>

#include "core/result.hpp"
#include "venues/reply_rules.hpp"

namespace dudovevo::blofin {

Result<boost::json::value> check_reply(const Reply& r);

}  // namespace dudovevo::blofin
