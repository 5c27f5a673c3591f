/*
 * Signs a request with HMAC-SHA256 and puts key, expiry and signature into headers.
 */
#include "venues/phemex/signing.hpp"

#include "venues/signing_text.hpp"

namespace dudovevo::phemex {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in) {
    // Integer division truncates toward zero, as the venue counts seconds.
    const std::string expiry = std::to_string(in.timestamp_ms / 1000 + 60);
    // The secret is base64 text; the HMAC key is its decoded bytes.
    const Bytes key = decode_base64_lenient(c.api_secret);
    std::string prehash = in.path;
    // Order matters: path, query, expiry, body, with no separators added. The expiry must equal
    // the header's.
    prehash.append(in.query).append(expiry).append(in.body);
    const std::string key_text(key.begin(), key.end());
    const std::string sign = to_hex_lower(hmac_sha256(key_text, prehash));
    return signing::request_of(in, signing::url_of(Endpoint::PhemexRest, in.path, in),
                               {{"x-phemex-access-token", c.api_key},
                                {"x-phemex-request-expiry", expiry},
                                {"x-phemex-request-signature", sign}});
}

}  // namespace dudovevo::phemex
