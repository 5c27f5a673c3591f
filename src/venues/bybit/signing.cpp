/*
 * Builds authenticated requests, with the signature and the values it covers sent side by side in
 * the headers. The payload is signed in the same form for both methods: it becomes the body of a
 * POST or the query of a GET. The caller must therefore pass a query already in its final order
 * and encoding.
 */
#include "venues/bybit/signing.hpp"

#include "core/endpoints.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "venues/request_text.hpp"

namespace dudovevo::bybit {

namespace {

// Shared by the signed text and the header, which must carry the same value for the signature to
// match.
constexpr std::string_view kRecvWindow = "5000";

}  // namespace

std::string sign_text(std::string_view timestamp, std::string_view api_key, std::string_view payload) {
    std::string text;
    text.reserve(timestamp.size() + api_key.size() + kRecvWindow.size() + payload.size());
    // With timestamp 1700, key K and payload a=1 the text is "1700K5000a=1".
    text.append(timestamp).append(api_key).append(kRecvWindow).append(payload);
    return text;
}

HttpRequest signed_http_request(std::string_view api_key, std::string_view api_secret, std::string_view path,
                                std::string_view payload, bool post, std::int64_t timestamp_ms) {
    const std::string timestamp = std::to_string(timestamp_ms);
    HttpRequest request;
    const std::string base = endpoint(Endpoint::BybitRest) + std::string(path);
    if (post) {
        request.method = "POST";
        request.url = base;
        request.headers.emplace_back("Content-Type", "application/json");
        // The body goes out exactly as signed.
        request.body = std::string(payload);
    } else {
        request.method = "GET";
        // The "?" joins the URL but is not signed.
        request.url = base + "?" + std::string(payload);
    }
    request.headers.emplace_back("X-BAPI-API-KEY", std::string(api_key));
    request.headers.emplace_back("X-BAPI-TIMESTAMP", timestamp);
    request.headers.emplace_back("X-BAPI-RECV-WINDOW", std::string(kRecvWindow));
    request.headers.emplace_back("X-BAPI-SIGN",
                                 hmac_sha256_hex(api_secret, sign_text(timestamp, api_key, payload)));
    return request;
}

}  // namespace dudovevo::bybit
