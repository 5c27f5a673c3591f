/*
 * Unwraps LBank replies: a true "result", as boolean or text, yields a copy of "data"; otherwise
 * the error carries code and message.
 */
#include "venues/lbank/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::lbank {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    const auto* result = member(&r.v, "result");
    if ((result != nullptr && result->is_bool() && result->get_bool()) || is_string(result, "true")) {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, pair_text(member(&r.v, "error_code"), member(&r.v, "msg")));
}

}  // namespace dudovevo::lbank
