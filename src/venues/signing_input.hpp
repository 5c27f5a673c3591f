#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "transport/http_client.hpp"

namespace dudovevo {

// The credentials a scheme signs with, as the connection holds them.
struct SigningKeys {
    std::string api_key;
    std::string api_secret;
    std::string passphrase;  // GRVT: the trading account id
};

// What every scheme is given for one signed request.
struct SignInput {
    std::string method;  // upper case, as signed
    std::string path;
    std::string query;              // without "?", possibly empty
    std::string body;               // possibly empty
    std::int64_t timestamp_ms = 0;  // server_now_ms, taken once per request
    std::string query_suffix;       // "?" + query, or empty
    std::string session;            // the login session's token for the schemes that log in, else empty
};

// The request a scheme built. When `body_left_to_frame` is set the frame adds the body (and its
// "Content-Type: application/json" after the scheme's headers) when the body text is not empty.
struct SignedRequest {
    HttpRequest request;
    bool body_left_to_frame = false;
};

// One scheme per family, each in its family's signing.cpp: it builds URL, method, headers in the
// venue's order and, where it owns it, the body, from the keys, the input and the nonces or ids it
// is handed. A body that the scheme must read as JSON and cannot gives parse_json's error.
namespace signing {
// Keeps the caller's method and leaves the body to the frame, as most schemes do.
inline SignedRequest request_of(const SignInput& in, std::string url, HttpHeaders headers) {
    SignedRequest out;
    out.request.method = in.method;
    out.request.url = std::move(url);
    out.request.headers = std::move(headers);
    out.body_left_to_frame = true;
    return out;
}
}  // namespace signing

}  // namespace dudovevo
