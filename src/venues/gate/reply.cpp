/*
 * Checks Gate's replies with the shared status rule, given Gate's error keys.
 */
#include "venues/gate/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::gate {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) { return status_rule(r, "label", "message"); }

}  // namespace dudovevo::gate
