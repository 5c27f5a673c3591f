/*
 * Signs a Bitunix REST request with two rounds of SHA-256 and puts the result in the headers, next
 * to the nonce and time stamp that went into it.
 */
#include "venues/bitunix/signing.hpp"

#include <algorithm>
#include <vector>

#include "transport/url_escape.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::bitunix {

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in, const std::string& nonce) {
    // The venue rebuilds the pairs from the decoded query, so they are signed as the caller wrote them.
    std::vector<ParamPair> pairs = split_query_pairs(in.query);
    // Only the digest sees the sorted pairs; the URL below is built from in.query in the caller's
    // own order.
    std::sort(pairs.begin(), pairs.end());
    const std::string stamp = std::to_string(in.timestamp_ms);
    std::string digest_input(nonce);
    digest_input.append(stamp).append(c.api_key).append(concat_param_pairs(pairs)).append(in.body);
    const std::string digest = to_hex_lower(sha256(digest_input));
    // Hashes the first round's lowercase hex text with the secret appended; changing the hex case
    // would change the signature.
    const std::string sign = to_hex_lower(sha256(digest + c.api_secret));
    return signing::request_of(
        in,
        signing::with_query(endpoint(Endpoint::BitunixRest) + escape_path_text(in.path),
                            escape_query_text(in.query)),
        {{"api-key", c.api_key},
         {"nonce", nonce},
         {"timestamp", stamp},
         {"sign", sign},
         {"language", "en-US"}});
}

}  // namespace dudovevo::bitunix
