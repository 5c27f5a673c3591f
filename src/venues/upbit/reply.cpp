/*
 * Lets a reply through when it is a 2xx document without an error; otherwise the status, error
 * name and message form the error.
 */
#include "venues/upbit/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::upbit {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (r.ok_2xx() && r.is_document() && !present(member(&r.v, "error"))) return r.v;
    return http_error(r.status, pair_text(member(&r.v, "error", "name"), member(&r.v, "error", "message")));
}

}  // namespace dudovevo::upbit
