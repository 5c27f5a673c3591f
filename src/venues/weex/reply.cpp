/*
 * Turns a reply into its JSON value or an HTTP error built from its code and message.
 */
#include "venues/weex/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::weex {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (!r.ok_2xx() || !r.is_document()) {
        return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
    }
    const auto* success = member(&r.v, "success");
    // Only a boolean false fails here; a missing or non-boolean "success" passes.
    if (success != nullptr && success->is_bool() && !success->get_bool()) {
        return http_error(r.status, pair_text(member(&r.v, "errorCode"), member(&r.v, "errorMessage")));
    }
    return r.v;
}

}  // namespace dudovevo::weex
