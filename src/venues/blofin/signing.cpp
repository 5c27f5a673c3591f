/*
 * Signs Blofin REST requests with an HMAC over the request parts and sends the result in the
 * ACCESS headers.
 */
#include "venues/blofin/signing.hpp"

#include "venues/signing_text.hpp"

namespace dudovevo::blofin {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in, const std::string& nonce) {
    const std::string stamp = std::to_string(in.timestamp_ms);
    std::string prehash = in.path;
    // The parts are joined without separators in a fixed order: path, query, method, stamp, nonce,
    // body. Reordering them changes the signature.
    prehash.append(in.query_suffix).append(in.method).append(stamp).append(nonce).append(in.body);
    // Blofin wants base64 of the hex text, not of the raw digest.
    const std::string sign = encode_base64(hmac_sha256_hex(c.api_secret, prehash));
    return signing::request_of(in, signing::url_of(Endpoint::BlofinRest, in.path, in),
                               {{"ACCESS-KEY", c.api_key},
                                {"ACCESS-SIGN", sign},
                                {"ACCESS-TIMESTAMP", stamp},
                                {"ACCESS-NONCE", nonce},
                                {"ACCESS-PASSPHRASE", c.passphrase}});
}

}  // namespace dudovevo::blofin
