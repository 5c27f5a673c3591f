#include "venues/mexc/signing.hpp"

#include "transport/url_escape.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::mexc {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in) {
    const std::string sorted = signing::sorted_query(escape_query_text(in.query));
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string& params = in.body.empty() ? sorted : in.body;
    const std::string sign = hmac_sha256_hex(c.api_secret, c.api_key + stamp + params);
    // The URL carries the sorted query so that the venue reads what was signed.
    return signing::request_of(
        in, signing::with_query(endpoint(Endpoint::MexcRest) + escape_path_text(in.path), sorted),
        {{"ApiKey", c.api_key}, {"Request-Time", stamp}, {"Signature", sign}});
}

}  // namespace dudovevo::mexc
