/*
 * Signs LBank requests. The query's pairs, joined by the API key, method, timestamp and echo
 * string, are sorted and hashed with MD5; the upper-case hex digest is then signed with
 * HMAC-SHA256.
 */
#include "venues/lbank/signing.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "venues/signing_text.hpp"

namespace dudovevo::lbank {
namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

}  // namespace

Result<SignedRequest> sign(const SigningKeys& client, const SignInput& in, std::string echostr) {
    std::string timestamp = std::to_string(in.timestamp_ms);
    std::vector<ParamPair> pairs = split_query_pairs(in.query);
    pairs.emplace_back("api_key", client.api_key);
    pairs.emplace_back("signature_method", "HmacSHA256");
    pairs.emplace_back("timestamp", timestamp);
    pairs.emplace_back("echostr", echostr);
    // The venue signs the parameters in sorted order, so sorting must come after the last pair is
    // added.
    std::sort(pairs.begin(), pairs.end());
    const std::string params = signing::join_pieces(format_param_pairs(pairs));
    std::string sign = hmac_sha256_hex(client.api_secret, upper(to_hex_lower(md5(params))));
    // The parameters travel in the form body, not the URL. Timestamp and echo string repeat in the
    // headers and must equal the signed ones.
    return signing::post(endpoint(Endpoint::LbankRest) + in.path,
                         {{"timestamp", std::move(timestamp)},
                          {"signature_method", "HmacSHA256"},
                          {"echostr", std::move(echostr)},
                          {"Content-Type", "application/x-www-form-urlencoded"}},
                         params + "&sign=" + sign);
}

}  // namespace dudovevo::lbank
