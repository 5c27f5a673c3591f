/*
 * Judges a JSON-RPC reply by its body: an object without an `error` yields its `result`, and
 * anything else becomes an error.
 */
#include "venues/orangex/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::orangex {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (r.v.is_object() && !present(member(&r.v, "error"))) return copy_of(member(&r.v, "result"));
    return http_error(r.status, pair_text(member(&r.v, "error", "code"), member(&r.v, "error", "message")));
}

}  // namespace dudovevo::orangex
