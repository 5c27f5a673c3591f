/*
 * Signs a request with the time, the request's own text and the secret, and puts the result into
 * headers.
 */
#include "venues/okx/signing.hpp"

#include "venues/signing_text.hpp"

namespace dudovevo::okx {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in) {
    // The time text is made once, because the header must repeat exactly what was signed.
    const std::string stamp = iso_timestamp_ms(in.timestamp_ms);
    const std::string sign = signing::base64_hmac(c.api_secret, signing::request_prehash(stamp, in));
    return signing::request_of(in, signing::url_of(Endpoint::OkxRest, in.path, in),
                               {{"OK-ACCESS-KEY", c.api_key},
                                {"OK-ACCESS-SIGN", sign},
                                {"OK-ACCESS-TIMESTAMP", stamp},
                                {"OK-ACCESS-PASSPHRASE", c.passphrase}});
}

}  // namespace dudovevo::okx
