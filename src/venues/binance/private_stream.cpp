/*
 * Builds the COIN-M listen-key request and turns its reply into the address and ping period of the
 * user stream. The key goes into the stream's path, so a reply must be read before a stream can
 * open.
 */
#include "venues/binance/private_stream.hpp"

#include "core/endpoints.hpp"
#include "core/json.hpp"

namespace dudovevo::binance {

HttpRequest coinm_listen_key_request(std::string_view api_key, std::string_view method) {
    HttpRequest request;
    request.method = std::string(method);
    request.url = private_stream_url(endpoint_row(Endpoint::BinanceCoinmRest).base, "/dapi/v1/listenKey");
    request.headers.emplace_back("X-MBX-APIKEY", std::string(api_key));
    return request;
}

Result<PrivateStreamPlan> coinm_private_stream_plan(const HttpResponse& reply) {
    auto parsed = parse_json(reply.body);
    if (!parsed) return parsed.error();
    const boost::json::value* key = json_member(*parsed, "listenKey");
    // The HTTP status is not looked at here; a refusal in JSON ends at this check because it has
    // no key text.
    if (!key || !key->is_string()) return Error{"no listenKey"};
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::BinanceCoinmUserStream).base,
                                  "/ws/" + std::string(key->get_string()));
    // Half of the 60 minutes a listen key stays valid, which leaves time to renew it before it
    // lapses.
    plan.ping_period_s = 1800;
    return plan;
}

}  // namespace dudovevo::binance
