#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "transport/http_client.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::binance {

// The signed query: params (may be empty), then timestamp and the fixed receive window.
std::string query_text(std::string_view params, std::int64_t timestamp_ms);

// query_text followed by "&signature=" and its HMAC-SHA256 under the secret.
std::string signed_query(std::string_view params, std::int64_t timestamp_ms, std::string_view api_secret);

// The request of the USD-M, spot and AsterDex clients at `timestamp_ms`: every parameter in the URL,
// no body.
HttpRequest signed_http_request(std::string_view base_url, std::string_view api_key,
                                std::string_view api_secret, std::string_view method, std::string_view path,
                                std::string_view params, std::int64_t timestamp_ms);

// The COIN-M scheme of the generic client: the caller's query and path escaped first.
Result<SignedRequest> sign_coinm(const SigningKeys& keys, const SignInput& in);

}  // namespace dudovevo::binance
