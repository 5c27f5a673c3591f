/*
 * Tells success from failure in an HTX reply: "status" of "ok" or "code" of 200 yields the "data"
 * member, anything else an error.
 */
#include "venues/htx/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::htx {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (is_string(member(&r.v, "status"), "ok") || is_integer(member(&r.v, "code"), 200)) {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, text_field_or(r.v, "err_code", "err-code") + ": " +
                                    text_field_or(r.v, "err_msg", "err-msg"));
}

}  // namespace dudovevo::htx
