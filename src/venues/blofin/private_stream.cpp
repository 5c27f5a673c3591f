/*
 * Prepares the Blofin private stream: its address, a signed login, then the subscription to orders
 * and positions. The signature follows the venue's REST scheme, with a fixed path and method in
 * place of a real request.
 */
#include "venues/blofin/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::blofin {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms,
                                      std::string_view nonce) {
    namespace json = boost::json;
    // One text serves both the signature and the login's "timestamp"; unlike a number, it is sent
    // in quotes.
    const std::string t = std::to_string(server_ms);
    // The venue signs the hex text, not the digest bytes.
    const std::string hex =
        hmac_sha256_hex(keys.api_secret, "/users/self/verifyGET" + t + std::string(nonce));
    // Encodes the 64 hex characters, giving 88 characters of base64; encoding the 32 raw bytes
    // would give 44 and a different signature.
    const std::string sign = encode_base64(hex);
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::BlofinPrivateStream).base, "/ws/private");
    plan.messages.push_back(
        private_stream_json({{"op", "login"},
                             {"args", json::array{json::object{{"apiKey", keys.api_key},
                                                               {"passphrase", keys.passphrase},
                                                               {"timestamp", t},
                                                               {"sign", sign},
                                                               {"nonce", nonce}}}}}));
    // Queued after the login, because these channels carry account data.
    plan.messages.push_back(
        private_stream_json({{"op", "subscribe"},
                             {"args", json::array{json::object{{"channel", "orders"}},
                                                  json::object{{"channel", "positions"}}}}}));
    plan.ping_period_s = 25;
    return plan;
}

}  // namespace dudovevo::blofin
