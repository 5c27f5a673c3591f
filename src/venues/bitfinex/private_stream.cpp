/*
 * Builds the sign-in for the account stream: its address, one signed auth message and a 30-second
 * ping period, with the ping text made separately.
 */
#include "venues/bitfinex/private_stream.hpp"

#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace dudovevo::bitfinex {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t nonce) {
    // One text serves both the signed payload and "authNonce", so the two cannot differ: nonce 5
    // gives "AUTH5" and "5".
    const std::string n = std::to_string(nonce);
    const std::string payload = "AUTH" + n;
    const std::string sig = to_hex_lower(hmac_sha384(keys.api_secret, payload));
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::BitfinexPrivateStream).base, "/ws/2");
    plan.messages.push_back(private_stream_json({{"event", "auth"},
                                                 {"apiKey", keys.api_key},
                                                 {"authSig", sig},
                                                 {"authPayload", payload},
                                                 {"authNonce", n}}));
    plan.ping_period_s = 30;
    return plan;
}

std::string private_ping() { return private_stream_json({{"event", "ping"}}); }

}  // namespace dudovevo::bitfinex
