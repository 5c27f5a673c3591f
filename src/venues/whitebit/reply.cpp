/*
 * Accepts a reply only when status, document form and "code" all agree, and otherwise builds an
 * error text.
 */
#include "venues/whitebit/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::whitebit {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    if (r.ok_2xx() && r.is_document() && is_missing_or_zero(member(&r.v, "code"))) return r.v;
    const auto* message = member(&r.v, "message");
    const auto* errors = member(&r.v, "errors");
    // Without a message, the "errors" value is written out as JSON text.
    const std::string detail = present(message) ? T(message) : write_json_sorted(copy_of(errors));
    return http_error(r.status, T(member(&r.v, "code")) + ": " + detail);
}

}  // namespace dudovevo::whitebit
