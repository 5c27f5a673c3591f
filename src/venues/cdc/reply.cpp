/*
 * Accepts a reply when its code is the integer 0, whatever the HTTP status, which otherwise goes
 * into the error.
 */
#include "venues/cdc/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::cdc {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (is_integer(member(&r.v, "code"), 0)) return copy_of(member(&r.v, "result"));
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "message")));
}

}  // namespace dudovevo::cdc
