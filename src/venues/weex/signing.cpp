/*
 * Signs a REST request by hashing its prehash text with the secret and attaching the key headers.
 */
#include "venues/weex/signing.hpp"

#include "venues/signing_text.hpp"

namespace dudovevo::weex {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in) {
    // The same stamp enters the prehash and the header, so the two must stay one value.
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = signing::base64_hmac(c.api_secret, signing::request_prehash(stamp, in));
    return signing::request_of(in, signing::url_of(Endpoint::WeexRest, in.path, in),
                               {{"ACCESS-KEY", c.api_key},
                                {"ACCESS-SIGN", sign},
                                {"ACCESS-TIMESTAMP", stamp},
                                {"ACCESS-PASSPHRASE", c.passphrase},
                                {"User-Agent", "Kestrix-Dudovevo/1.0"}});
}

}  // namespace dudovevo::weex
