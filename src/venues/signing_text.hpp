#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "transport/http_client.hpp"
#include "venues/request_text.hpp"
#include "venues/signing_input.hpp"

// Text pieces that several families' schemes build their signatures from.
namespace dudovevo::signing {

// The prehash that OKX, Bitget, KuCoin and WEEX share: stamp, method, path, query suffix, body.
std::string request_prehash(std::string_view stamp, const SignInput& in);
std::string base64_hmac(std::string_view key, std::string_view message);
// The base, the path and the caller's query suffix.
std::string url_of(Endpoint base, std::string_view path, const SignInput& in);

// The caller's query (escaped) followed by the scheme's own parameters.
std::string query_then(std::string_view query, std::string_view own);
// Pieces split at every '&' (empty ones kept, so they sort first), in byte order, joined again.
std::string sorted_query(std::string_view query);
std::string with_query(std::string url, std::string_view query);
// XT futures and Kraken Futures post form data: the scheme sends the body itself.
SignedRequest with_form_body(SignedRequest out, const std::string& body);

std::string_view as_text(const Bytes& bytes);
// The venues that post JSON they build from the caller's body: empty means no members.
Result<boost::json::value> body_value(std::string_view body);
// A POST with the scheme's own body.
SignedRequest post(std::string url, HttpHeaders headers, std::string body);
// A POST of compact, key-ordered JSON, as both logins send.
HttpRequest json_post(std::string url, const boost::json::value& body);
// Pieces joined with '&'.
std::string join_pieces(const std::vector<std::string>& pieces);

}  // namespace dudovevo::signing
