/*
 * Prepares the account stream: its address, the two messages to send on opening and the ping
 * period. The login stands before the subscription because the venue gives these channels to a
 * signed-in connection only.
 */
#include "venues/okx/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::okx {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms) {
    namespace json = boost::json;
    // Whole seconds are wanted, so the division drops the rest: 1700000000123 gives "1700000000".
    // The same text is signed and sent.
    const std::string t = std::to_string(server_ms / 1000);
    // The raw digest is encoded as base64, not as hex text.
    const std::string sign = encode_base64(hmac_sha256(keys.api_secret, t + "GET/users/self/verify"));
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::OkxPrivateStream).base, "/ws/v5/private");
    plan.messages.push_back(
        private_stream_json({{"op", "login"},
                             {"args", json::array{json::object{{"apiKey", keys.api_key},
                                                               {"passphrase", keys.passphrase},
                                                               {"timestamp", t},
                                                               {"sign", sign}}}}}));
    plan.messages.push_back(private_stream_json(
        {{"op", "subscribe"},
         {"args", json::array{json::object{{"channel", "orders"}, {"instType", "SWAP"}},
                              json::object{{"channel", "positions"}, {"instType", "SWAP"}}}}}));
    plan.ping_period_s = 25;
    return plan;
}

}  // namespace dudovevo::okx
