/*
 * Accepts a reply only if it is a 2xx document that is not an error array, and turns the rest into
 * an HTTP error.
 */
#include "venues/bitfinex/reply.hpp"

#include "core/json.hpp"

namespace dudovevo::bitfinex {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_reply(const Reply& r) {
    const json::array* arr = r.v.is_array() ? &r.v.get_array() : nullptr;
    const bool error_array = arr != nullptr && !arr->empty() && is_string(&arr->front(), "error");
    if (!error_array && r.ok_2xx() && r.is_document()) return r.v;
    auto element = [&](std::size_t i) -> const json::value* {
        return arr != nullptr && arr->size() > i ? &(*arr)[i] : nullptr;
    };
    // Elements 1 and 2 of the array supply the error text; both are null when the reply is no
    // array.
    return http_error(r.status, pair_text(element(1), element(2)));
}

}  // namespace dudovevo::bitfinex
