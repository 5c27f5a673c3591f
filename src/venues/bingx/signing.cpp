/*
 * Signs BingX requests with HMAC-SHA256 over the query, with the timestamp added last.
 */
#include "venues/bingx/signing.hpp"

#include "transport/url_escape.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::bingx {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in) {
    const std::string q = signing::query_then(in.query, "timestamp=" + std::to_string(in.timestamp_ms));
    // The same `q` is signed and sent; changing or reordering it after this point would break the
    // signature.
    const std::string sign = hmac_sha256_hex(c.api_secret, q);
    return signing::request_of(
        in, endpoint(Endpoint::BingxRest) + escape_path_text(in.path) + "?" + q + "&signature=" + sign,
        {{"X-BX-APIKEY", c.api_key}});
}

}  // namespace dudovevo::bingx
