/*
 * Decides whether a Blofin reply succeeded, looking at the outer code first and then at the code
 * of the first data item.
 */
#include "venues/blofin/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::blofin {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    const auto* d0 = first_data(r.v);
    const auto* item_code = member(d0, "code");
    if (!is_string(member(&r.v, "code"), "0")) {
        return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
    }
    // An item without a text code passes, since plain data rows carry none.
    if (item_code == nullptr || !item_code->is_string() || item_code->get_string() == "0") {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, pair_text(item_code, member(d0, "msg")));
}

}  // namespace dudovevo::blofin
