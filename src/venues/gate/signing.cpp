/*
 * Signs a Gate REST request with HMAC-SHA512 over method, full path, query, body hash and seconds,
 * joined by newlines.
 */
#include "venues/gate/signing.hpp"

#include "venues/signing_text.hpp"

namespace dudovevo::gate {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in) {
    // The prefixed path is used for both the signature and the URL, so the two cannot differ.
    const std::string full_path = "/api/v4" + in.path;
    const std::string seconds = std::to_string(in.timestamp_ms / 1000);
    std::string prehash = in.method;
    // An empty body is still hashed; its line is not left blank.
    prehash.append("\n")
        .append(full_path)
        .append("\n")
        .append(in.query)
        .append("\n")
        .append(to_hex_lower(sha512(in.body)))
        .append("\n")
        .append(seconds);
    const std::string sign = to_hex_lower(hmac_sha512(c.api_secret, prehash));
    return signing::request_of(in, signing::url_of(Endpoint::GateRest, full_path, in),
                               {{"KEY", c.api_key}, {"SIGN", sign}, {"Timestamp", seconds}});
}

}  // namespace dudovevo::gate
