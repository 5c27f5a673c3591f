/*
 * Unwraps "result" from a reply; a 2xx status without a present "result" is an error too.
 */
#include "venues/grvt/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::grvt {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    const auto* result = member(&r.v, "result");
    if (r.ok_2xx() && present(result)) return *result;
    // The error text prefers "message", but falls back to "error" when "message" is missing or not
    // a string.
    const auto* message = member(&r.v, "message");
    const bool text = message != nullptr && message->is_string();
    return http_error(r.status,
                      T(member(&r.v, "code")) + ": " + (text ? T(message) : T(member(&r.v, "error"))));
}

}  // namespace dudovevo::grvt
