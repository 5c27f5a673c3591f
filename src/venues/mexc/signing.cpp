#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "net/signing_encodings.hpp"
#include "sessions/signing_seams.hpp"
#include "net/url_escape.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::signing {
namespace {

// Pieces split at every '&' (empty ones kept, so they sort first), in byte order, joined again.
std::string sorted_query(std::string_view query) {
    if (query.empty()) return {};
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t amp = query.find('&', start);
        pieces.push_back(
            query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    std::sort(pieces.begin(), pieces.end());
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.push_back('&');
        out.append(pieces[i]);
    }
    return out;
}

std::string with_query(std::string url, std::string_view query) {
    if (!query.empty()) url.append("?").append(query);
    return url;
}

// XT futures and Kraken Futures post form data: the scheme sends the body itself.
SignedRequest with_form_body(SignedRequest out, const std::string& body) {
    out.body_left_to_frame = false;
    if (!body.empty()) {
        out.request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        out.request.body = body;
    }
    return out;
}

}  // namespace

Result<SignedRequest> mexc(VenueClient& c, const SignInput& in) {
    const std::string sorted = sorted_query(escape_query_text(in.query));
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string& params = in.body.empty() ? sorted : in.body;
    const std::string sign = hmac_sha256_hex(c.api_secret, c.api_key + stamp + params);
    // The URL carries the sorted query so that the venue reads what was signed.
    return request_of(in, with_query(endpoint(Endpoint::MexcRest) + escape_path_text(in.path), sorted),
                      {{"ApiKey", c.api_key}, {"Request-Time", stamp}, {"Signature", sign}});
}

Result<SignedRequest> bitunix(VenueClient& c, const SignInput& in) {
    const std::string nonce = detail::order_id_source(c);
    // The venue rebuilds the pairs from the decoded query, so they are signed as the caller wrote them.
    std::vector<ParamPair> pairs = split_query_pairs(in.query);
    std::sort(pairs.begin(), pairs.end());
    const std::string stamp = std::to_string(in.timestamp_ms);
    std::string digest_input(nonce);
    digest_input.append(stamp).append(c.api_key).append(concat_param_pairs(pairs)).append(in.body);
    const std::string digest = to_hex_lower(sha256(digest_input));
    const std::string sign = to_hex_lower(sha256(digest + c.api_secret));
    return request_of(
        in,
        with_query(endpoint(Endpoint::BitunixRest) + escape_path_text(in.path), escape_query_text(in.query)),
        {{"api-key", c.api_key},
         {"nonce", nonce},
         {"timestamp", stamp},
         {"sign", sign},
         {"language", "en-US"}});
}

namespace {

// Both XT schemes sign a prefix, then "#"-marked parts: the path, the sorted query and the body,
// each only when it is there.
std::string xt_signature(const VenueClient& c, std::string text, const std::string& sorted,
                         const std::string& body) {
    if (!sorted.empty()) text.append("#").append(sorted);
    if (!body.empty()) text.append("#").append(body);
    return hmac_sha256_hex(c.api_secret, text);
}

Result<SignedRequest> xt_futures(const VenueClient& c, const SignInput& in) {
    const std::string path = escape_path_text(in.path);
    const std::string sorted = sorted_query(escape_query_text(in.query));
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = xt_signature(
        c, "validate-appkey=" + c.api_key + "&validate-timestamp=" + stamp + "#" + path, sorted, in.body);
    return with_form_body(request_of(in, with_query(endpoint(Endpoint::XtFuturesRest) + path, sorted),
                                     {{"validate-appkey", c.api_key},
                                      {"validate-timestamp", stamp},
                                      {"validate-signature", sign},
                                      {"validate-algorithms", "HmacSHA256"},
                                      {"validate-recvwindow", "5000"}}),
                          in.body);
}

Result<SignedRequest> xt_spot(const VenueClient& c, const SignInput& in) {
    const std::string path = escape_path_text(in.path);
    const std::string sorted = sorted_query(escape_query_text(in.query));
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = xt_signature(c,
                                          "validate-algorithms=HmacSHA256&validate-appkey=" + c.api_key +
                                              "&validate-recvwindow=5000&validate-timestamp=" + stamp + "#" +
                                              in.method + "#" + path,
                                          sorted, in.body);
    return request_of(in, with_query(endpoint(Endpoint::XtSpotRest) + path, sorted),
                      {{"validate-algorithms", "HmacSHA256"},
                       {"validate-appkey", c.api_key},
                       {"validate-recvwindow", "5000"},
                       {"validate-timestamp", stamp},
                       {"validate-signature", sign}});
}

}  // namespace

Result<SignedRequest> xt(VenueClient& c, const SignInput& in) {
    return c.signing_key == "xt_spot" ? xt_spot(c, in) : xt_futures(c, in);
}

Result<SignedRequest> kraken_perp(VenueClient& c, const SignInput& in) {
    const std::string nonce = std::to_string(next_nonce(c));
    const std::string path = escape_path_text(in.path);
    const std::string query = escape_query_text(in.query);
    const std::string& post_data = in.body.empty() ? query : in.body;
    const Bytes key = decode_base64_lenient(c.api_secret);
    const Bytes inner = sha256(post_data + nonce + path);
    const std::string authent = encode_base64(
        hmac_sha512(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                    std::string_view(reinterpret_cast<const char*>(inner.data()), inner.size())));
    return with_form_body(
        request_of(in, with_query(endpoint(Endpoint::KrakenFuturesRest) + "/derivatives" + path, query),
                   {{"APIKey", c.api_key}, {"Nonce", nonce}, {"Authent", authent}}),
        in.body);
}

}  // namespace dudovevo::signing
