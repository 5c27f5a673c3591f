/*
 * Judges a BingX reply by its numeric "code", with an error text made from "code" and "msg".
 */
#include "venues/bingx/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::bingx {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    return numeric_code_rule(r, "code", "data", pair_text(member(&r.v, "code"), member(&r.v, "msg")));
}

}  // namespace dudovevo::bingx
