/*
 * Hands a Bitget reply to the shared code rule, with "00000" as the expected code.
 */
#include "venues/bitget/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) { return code_text_rule(r, "00000"); }

}  // namespace dudovevo::bitget
