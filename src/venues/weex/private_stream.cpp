/*
 * Plans the private stream connection: a URL, signed handshake headers and the subscriptions to
 * send, in order.
 */
#include "venues/weex/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::weex {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms) {
    namespace json = boost::json;
    constexpr std::string_view kPath = "/v3/ws/private";
    // One text serves both the timestamp header and the signature; formatting the time twice could
    // make them disagree.
    const std::string t = std::to_string(server_ms);
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::WeexPrivateStream).base, kPath);
    // The signed text is the timestamp directly followed by the path, such as
    // "1700000000000/v3/ws/private", with no separator.
    plan.extra_headers = {
        {"ACCESS-KEY", keys.api_key},
        {"ACCESS-PASSPHRASE", keys.passphrase},
        {"ACCESS-TIMESTAMP", t},
        {"ACCESS-SIGN", encode_base64(hmac_sha256(keys.api_secret, t + std::string(kPath)))}};
    plan.messages.push_back(
        private_stream_json({{"id", 1}, {"method", "SUBSCRIBE"}, {"params", json::array{"orders"}}}));
    plan.messages.push_back(
        private_stream_json({{"id", 2}, {"method", "SUBSCRIBE"}, {"params", json::array{"positions"}}}));
    return plan;
}

}  // namespace dudovevo::weex
