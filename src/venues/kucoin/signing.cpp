/*
 * Signs KuCoin REST requests: the base64 HMAC of the prehash text under the API secret goes into
 * the headers beside key, timestamp and passphrase.
 */
#include "venues/kucoin/signing.hpp"

#include "venues/signing_text.hpp"

namespace dudovevo::kucoin {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in, Endpoint base) {
    // Prehash and header share this one text, since the venue computes the signature again from
    // the header's timestamp.
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = signing::base64_hmac(c.api_secret, signing::request_prehash(stamp, in));
    // Key version 2: the passphrase travels signed, never in the clear.
    return signing::request_of(in, signing::url_of(base, in.path, in),
                               {{"KC-API-KEY", c.api_key},
                                {"KC-API-SIGN", sign},
                                {"KC-API-TIMESTAMP", stamp},
                                {"KC-API-PASSPHRASE", signing::base64_hmac(c.api_secret, c.passphrase)},
                                {"KC-API-KEY-VERSION", "2"}});
}

}  // namespace dudovevo::kucoin
