/*
 * Signs a request with a JSON Web Token sent as a bearer token. The payload carries the API key,
 * the nonce and a SHA-512 hash of the parameters, if there are any, and HMAC-SHA256 with the
 * secret signs it.
 */
#include "venues/upbit/signing.hpp"

#include <algorithm>
#include <boost/json/object.hpp>

#include "core/json.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::upbit {

namespace json = boost::json;

namespace {

// 0123456789abcdef0123456789abcdef becomes 01234567-89ab-cdef-0123-456789abcdef. The min keeps
// substr from throwing on a short input, which gives short or empty groups.
std::string uuid_form(std::string_view hex32) {
    std::string out;
    const std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g : groups) {
        if (!out.empty()) out += '-';
        out += hex32.substr(std::min(at, hex32.size()), g);
        at += g;
    }
    return out;
}

}  // namespace

Result<SignedRequest> sign(const SigningKeys& client, const SignInput& in, std::string_view nonce_hex,
                           Flavour flavour) {
    std::string query_text = in.query;
    // A body takes the place of the query in the hash, written as query pairs; one that does not
    // parse ends the signing.
    if (!in.body.empty()) {
        auto body = parse_json(in.body);
        if (!body) return body.error();
        query_text = signing::join_pieces(query_pairs_of(*body));
    }
    json::object payload;
    payload["access_key"] = client.api_key;
    payload["nonce"] = uuid_form(nonce_hex);
    if (flavour.stamped) payload["timestamp"] = in.timestamp_ms;
    if (!query_text.empty()) {
        payload["query_hash"] = to_hex_lower(sha512(query_text));
        payload["query_hash_alg"] = "SHA512";
    }
    // The signature covers the encoded text, so the token must reuse exactly this string.
    const std::string signing_input = base64_url_safe(std::string_view(R"({"alg":"HS256","typ":"JWT"})")) +
                                      "." + base64_url_safe(write_json_sorted(payload));
    const std::string token =
        signing_input + "." + base64_url_safe(hmac_sha256(client.api_secret, signing_input));
    return signing::request_of(in, endpoint(flavour.base) + in.path + in.query_suffix,
                               {{"Authorization", "Bearer " + token}});
}

}  // namespace dudovevo::upbit
