/*
 * Builds the signed URL of an HTX request. The caller's query and the authentication parameters
 * are sorted into one canonical string, which is hashed with HMAC-SHA256 after the method, host
 * and path. The URL is put together from the same host, path and query strings that were hashed,
 * so the two cannot drift apart.
 */
#include "venues/htx/signing.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "transport/url_escape.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::htx {
namespace {

// "https://Api.Example.com:443/x" gives "api.example.com".
std::string bare_host(std::string_view base) {
    if (const auto scheme = base.find("://"); scheme != std::string_view::npos)
        base.remove_prefix(scheme + 3);
    base = base.substr(0, base.find_first_of("/:?#"));
    std::string host(base);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return host;
}

}  // namespace

Result<SignedRequest> sign(const SigningKeys& c, const SignInput& in, Endpoint base) {
    // The first 19 characters, as in "2024-01-02T03:04:05", leave out the milliseconds.
    const std::string t19 = iso_timestamp_ms(in.timestamp_ms).substr(0, 19);
    std::vector<std::string> pieces = split_query_pieces(escape_query_text(in.query));
    pieces.push_back("AccessKeyId=" + c.api_key);
    pieces.emplace_back("SignatureMethod=HmacSHA256");
    pieces.emplace_back("SignatureVersion=2");
    pieces.push_back("Timestamp=" + percent_encode_unreserved(t19));
    // Whole "key=value" pieces are sorted after encoding, so the order of the caller's query does
    // not matter.
    std::sort(pieces.begin(), pieces.end());
    std::string canonical;
    for (const auto& piece : pieces) {
        if (!canonical.empty()) canonical.push_back('&');
        canonical.append(piece);
    }
    // The host is signed text, so it is the venue's own name; an endpoint override redirects the
    // request later without changing what was signed.
    const std::string host = bare_host(endpoint_row(base).base);
    const std::string path = escape_path_text(in.path);
    const std::string prehash = in.method + "\n" + host + "\n" + path + "\n" + canonical;
    const std::string sign = encode_base64(hmac_sha256(c.api_secret, prehash));
    // The signature joins after hashing, as it cannot cover itself; it is encoded because base64
    // may hold '+', '/' and '='.
    return signing::request_of(
        in, "https://" + host + path + "?" + canonical + "&Signature=" + percent_encode_unreserved(sign), {});
}

}  // namespace dudovevo::htx
