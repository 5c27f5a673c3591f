/*
 * Completes a parameter text with time stamp, receive window and signature, and builds requests
 * that carry the key in a header. Both request builders go through signed_query, which signs what
 * query_text returns. The signature covers the exact bytes of the query, so escaping or reordering
 * must happen before signing.
 */
#include "venues/binance/signing.hpp"

#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "transport/url_escape.hpp"
#include "venues/request_text.hpp"

namespace dudovevo::binance {

std::string query_text(std::string_view params, std::int64_t timestamp_ms) {
    std::string query = "timestamp=" + std::to_string(timestamp_ms) + "&recvWindow=5000";
    // Without parameters there is no leading "&": time stamp 1000 gives
    // "timestamp=1000&recvWindow=5000".
    if (params.empty()) return query;
    return std::string(params) + "&" + query;
}

std::string signed_query(std::string_view params, std::int64_t timestamp_ms, std::string_view api_secret) {
    std::string query = query_text(params, timestamp_ms);
    // Signed before "&signature=" is appended, since the signature covers only the text in front
    // of it.
    const std::string sign = hmac_sha256_hex(api_secret, query);
    query.append("&signature=").append(sign);
    return query;
}

HttpRequest signed_http_request(std::string_view base_url, std::string_view api_key,
                                std::string_view api_secret, std::string_view method, std::string_view path,
                                std::string_view params, std::int64_t timestamp_ms) {
    HttpRequest request;
    request.method = std::string(method);
    // params goes into the URL as given, so the caller must have escaped it already.
    request.url =
        std::string(base_url) + std::string(path) + "?" + signed_query(params, timestamp_ms, api_secret);
    request.headers = {{"X-MBX-APIKEY", std::string(api_key)}};
    return request;
}

Result<SignedRequest> sign_coinm(const SigningKeys& c, const SignInput& in) {
    // The escaped query is signed and the same text is sent; escaping after this step would make
    // the signature mismatch.
    const std::string q = signed_query(escape_query_text(in.query), in.timestamp_ms, c.api_secret);
    return signing::request_of(in, endpoint(Endpoint::BinanceCoinmRest) + escape_path_text(in.path) + "?" + q,
                               {{"X-MBX-APIKEY", c.api_key}});
}

}  // namespace dudovevo::binance
