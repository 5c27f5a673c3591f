/*
 * Turns a request into a signed POST whose headers carry the nonce, the API key and an HMAC-SHA384
 * signature.
 */
#include "venues/bitfinex/signing.hpp"

#include <utility>

#include "venues/signing_text.hpp"

namespace dudovevo::bitfinex {

Result<SignedRequest> sign(const SigningKeys& client, const SignInput& in, std::int64_t nonce_value) {
    // Scaled so that requests inside one millisecond still get rising nonces at the venue's scale.
    std::string nonce = std::to_string(nonce_value * 1000);
    // Filled in before signing, so that the signed body and the sent body are the same text.
    std::string body = in.body.empty() ? std::string("{}") : in.body;
    // Path "/v2/auth/r/orders" with nonce value 7 and no body signs "/api/v2/auth/r/orders7000{}".
    std::string prehash = "/api" + in.path + nonce + body;
    std::string signature = to_hex_lower(hmac_sha384(client.api_secret, prehash));
    return signing::post(endpoint(Endpoint::BitfinexRest) + in.path,
                         {{"bfx-nonce", std::move(nonce)},
                          {"bfx-apikey", client.api_key},
                          {"bfx-signature", std::move(signature)},
                          {"Content-Type", "application/json"}},
                         std::move(body));
}

}  // namespace dudovevo::bitfinex
