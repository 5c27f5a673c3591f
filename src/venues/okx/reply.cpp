/*
 * Judges a reply at two levels, the outer "code" and the "sCode" of the first data element, and
 * hands on "data" only when neither refuses.
 */
#include "venues/okx/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::okx {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    const auto* d0 = first_data(r.v);
    const auto* s_code = member(d0, "sCode");
    const bool code_ok = is_string(member(&r.v, "code"), "0");
    // Replies without an "sCode" text are judged by the outer code alone.
    const bool item_ok = s_code == nullptr || !s_code->is_string() || s_code->get_string() == "0";
    if (code_ok && item_ok) return copy_of(member(&r.v, "data"));
    if (code_ok) return http_error(r.status, pair_text(s_code, member(d0, "sMsg")));
    const auto* s_msg = member(d0, "sMsg");
    // The element's own message says more than the outer one, so it goes first when present.
    if (s_msg != nullptr && s_msg->is_string()) return http_error(r.status, pair_text(s_code, s_msg));
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
}

}  // namespace dudovevo::okx
