/*
 * Prepares BingX's private user stream in two steps: listen_key_request describes the REST request
 * for a listen key, and private_stream_plan turns the reply into the stream's address. The caller
 * sends the request in between.
 */
#include "venues/bingx/private_stream.hpp"

#include "core/endpoints.hpp"
#include "core/json.hpp"

namespace dudovevo::bingx {

HttpRequest listen_key_request(std::string_view api_key) {
    HttpRequest request;
    request.method = "POST";
    request.url =
        private_stream_url(endpoint_row(Endpoint::BingxRest).base, "/openApi/user/auth/userDataStream");
    request.headers.emplace_back("X-BX-APIKEY", std::string(api_key));
    return request;
}

Result<PrivateStreamPlan> private_stream_plan(const HttpResponse& reply) {
    // A refusal (a wrong key, a limit) carries no key: say what the venue said.
    if (reply.status < 200 || reply.status > 299) {
        return Error{"HTTP " + std::to_string(reply.status) + ": " + reply.body};
    }
    // Parsed only after the status check, so a refusal whose body is not JSON still reports its
    // status and text.
    auto parsed = parse_json(reply.body);
    if (!parsed) return parsed.error();
    const boost::json::value* key = json_member(*parsed, "listenKey");
    // The key may sit at the top level or inside "data"; the second place is tried when the first
    // holds no string.
    if (!key || !key->is_string()) key = json_member(json_member(*parsed, "data"), "listenKey");
    if (!key || !key->is_string()) return Error{"no listenKey"};
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::BingxSwapUserStream).base,
                                  "/swap-market?listenKey=" + std::string(key->get_string()));
    return plan;
}

}  // namespace dudovevo::bingx
