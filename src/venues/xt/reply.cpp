/*
 * Gives the futures and spot replies a common result: each function names its code field, takes
 * "result" as the payload and composes a "code: message" error text.
 */
#include "venues/xt/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::xt {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_futures_reply(const Reply& r) {
    const auto* msg = member(&r.v, "error", "msg");
    const std::string text =
        T(member(&r.v, "error", "code")) + ": " + (present(msg) ? T(msg) : T(member(&r.v, "msgInfo")));
    return numeric_code_rule(r, "returnCode", "result", text);
}

Result<json::value> check_spot_reply(const Reply& r) {
    const auto* ma = member(&r.v, "ma");
    // front() on an empty array is undefined, hence the emptiness test before taking the first
    // detail.
    const json::value* first =
        ma != nullptr && ma->is_array() && !ma->get_array().empty() ? &ma->get_array().front() : nullptr;
    return numeric_code_rule(r, "rc", "result", T(member(&r.v, "mc")) + ": " + T(first));
}

}  // namespace dudovevo::xt
