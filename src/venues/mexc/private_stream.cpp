/*
 * Builds the login message of the account stream from the keys and a server time, and the ping
 * text in the same JSON form.
 */
#include "venues/mexc/private_stream.hpp"

#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::mexc {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms) {
    namespace json = boost::json;
    const std::string t = std::to_string(server_ms);
    // The key and the time are joined with nothing between them. reqTime must carry the same
    // digits as the signed text.
    const std::string signature = hmac_sha256_hex(keys.api_secret, keys.api_key + t);
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::MexcPrivateStream).base, "/edge");
    plan.messages.push_back(private_stream_json(
        {{"method", "login"},
         {"param", json::object{{"apiKey", keys.api_key}, {"reqTime", t}, {"signature", signature}}}}));
    plan.ping_period_s = 15;
    return plan;
}

std::string private_ping() { return private_stream_json({{"method", "ping"}}); }

}  // namespace dudovevo::mexc
