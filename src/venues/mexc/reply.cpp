/*
 * Accepts a reply only when "success" is the JSON boolean true and hands on its "data"; a missing
 * or differently typed "success" becomes an error.
 */
#include "venues/mexc/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::mexc {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (const auto* s = member(&r.v, "success"); s != nullptr && s->is_bool() && s->get_bool()) {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "message")));
}

}  // namespace dudovevo::mexc
