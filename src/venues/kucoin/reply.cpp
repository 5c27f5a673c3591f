/*
 * Checks KuCoin replies against the code text "200000", which marks success.
 */
#include "venues/kucoin/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) { return code_text_rule(r, "200000"); }

}  // namespace dudovevo::kucoin
