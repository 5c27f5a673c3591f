/*
 * Checks a COIN-M reply with the shared status_rule, naming the members to look at.
 */
#include "venues/binance/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::binance {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_coinm_reply(const Reply& r) { return status_rule(r, "code", "msg"); }

}  // namespace dudovevo::binance
