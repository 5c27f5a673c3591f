/*
 * Plans a Bitget private stream session: the URL, the messages in sending order and the ping
 * period.
 */
#include "venues/bitget/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::bitget {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms) {
    namespace json = boost::json;
    // Milliseconds are cut to whole seconds: 1700000000123 becomes "1700000000". The same text is
    // signed and sent in the login, so the two must not be computed separately.
    const std::string t = std::to_string(server_ms / 1000);
    // The signed text is the timestamp, method and path joined without separators. This path is
    // part of the signature and differs from the one in the stream URL.
    const std::string sign = encode_base64(hmac_sha256(keys.api_secret, t + "GET/user/verify"));
    const auto channel = [](const char* name) {
        return json::object{{"instType", "USDT-FUTURES"}, {"channel", name}, {"instId", "default"}};
    };
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::BitgetPrivateStream).base, "/v2/ws/private");
    // The login is queued ahead of the subscription, since the order and position channels belong
    // to an account.
    plan.messages.push_back(
        private_stream_json({{"op", "login"},
                             {"args", json::array{json::object{{"apiKey", keys.api_key},
                                                               {"passphrase", keys.passphrase},
                                                               {"timestamp", t},
                                                               {"sign", sign}}}}}));
    plan.messages.push_back(private_stream_json(
        {{"op", "subscribe"}, {"args", json::array{channel("orders"), channel("positions")}}}));
    plan.ping_period_s = 25;
    return plan;
}

}  // namespace dudovevo::bitget
