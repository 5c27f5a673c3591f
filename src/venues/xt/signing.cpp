/*
 * Signs XT requests for the futures and spot addresses. Each signer escapes the path, escapes and
 * sorts the query, builds its own prefix and lets xt_signature append the optional parts and
 * compute the HMAC-SHA256 in hex. The sorted query that was signed is also the one put in the URL,
 * because the venue computes the signature from what it receives.
 */
#include "venues/xt/signing.hpp"

#include "transport/url_escape.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::xt {
namespace {

// Both XT schemes sign a prefix, then "#"-marked parts: the path, the sorted query and the body,
// each only when it is there.
std::string xt_signature(const SigningKeys& c, std::string text, const std::string& sorted,
                         const std::string& body) {
    // An absent part leaves out its "#" too: path /p with query a=1 and no body ends in "#/p#a=1".
    if (!sorted.empty()) text.append("#").append(sorted);
    if (!body.empty()) text.append("#").append(body);
    return hmac_sha256_hex(c.api_secret, text);
}

}  // namespace

Result<SignedRequest> sign_futures(const SigningKeys& c, const SignInput& in) {
    const std::string path = escape_path_text(in.path);
    const std::string sorted = signing::sorted_query(escape_query_text(in.query));
    const std::string stamp = std::to_string(in.timestamp_ms);
    // Only the key and the timestamp are signed as fields here; the algorithm and the receive
    // window go out as headers alone.
    const std::string sign = xt_signature(
        c, "validate-appkey=" + c.api_key + "&validate-timestamp=" + stamp + "#" + path, sorted, in.body);
    return signing::with_form_body(
        signing::request_of(in, signing::with_query(endpoint(Endpoint::XtFuturesRest) + path, sorted),
                            {{"validate-appkey", c.api_key},
                             {"validate-timestamp", stamp},
                             {"validate-signature", sign},
                             {"validate-algorithms", "HmacSHA256"},
                             {"validate-recvwindow", "5000"}}),
        in.body);
}

Result<SignedRequest> sign_spot(const SigningKeys& c, const SignInput& in) {
    const std::string path = escape_path_text(in.path);
    const std::string sorted = signing::sorted_query(escape_query_text(in.query));
    const std::string stamp = std::to_string(in.timestamp_ms);
    // Spot signs all four validate fields in alphabetical order and puts the method before the
    // path. The window is written both here and in the headers, so the two must change together.
    const std::string sign = xt_signature(c,
                                          "validate-algorithms=HmacSHA256&validate-appkey=" + c.api_key +
                                              "&validate-recvwindow=5000&validate-timestamp=" + stamp + "#" +
                                              in.method + "#" + path,
                                          sorted, in.body);
    return signing::request_of(in, signing::with_query(endpoint(Endpoint::XtSpotRest) + path, sorted),
                               {{"validate-algorithms", "HmacSHA256"},
                                {"validate-appkey", c.api_key},
                                {"validate-recvwindow", "5000"},
                                {"validate-timestamp", stamp},
                                {"validate-signature", sign}});
}

}  // namespace dudovevo::xt
