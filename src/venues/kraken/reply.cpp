/*
 * Decides whether a reply is a success and what is handed on. The futures rule returns the whole
 * payload, the spot rule only its "result"; a refusal becomes an http_error with the venue's own
 * text.
 */
#include "venues/kraken/reply.hpp"

#include "core/json.hpp"
#include "venues/reply_text.hpp"

namespace dudovevo::kraken {

namespace json = boost::json;
using namespace reply;

Result<json::value> check_futures_reply(const Reply& r) {
    if (is_string(member(&r.v, "result"), "success")) return r.v;
    return http_error(r.status, T(member(&r.v, "error")));
}

Result<json::value> check_spot_reply(const Reply& r) {
    const auto* error = member(&r.v, "error");
    if (error != nullptr && error->is_array()) {
        // Spot replies carry the error array on success too, so an empty one is the sign of
        // success.
        if (error->get_array().empty()) return copy_of(member(&r.v, "result"));
        std::string joined;
        for (const auto& e : error->get_array()) {
            if (!joined.empty()) joined += ", ";
            joined += json_text(e);
        }
        return http_error(r.status, joined);
    }
    return http_error(r.status, first_utf8_chars(r.body, 200));
}

}  // namespace dudovevo::kraken
