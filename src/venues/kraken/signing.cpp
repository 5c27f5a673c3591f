/*
 * Signs futures and spot requests with the account's key and the given nonce. Both schemes take a
 * SHA-256 digest first and then an HMAC-SHA512 under the base64-decoded secret, but they differ in
 * what is hashed and where the nonce travels: in a header for futures, in the form for spot.
 */
#include "venues/kraken/signing.hpp"

#include "transport/url_escape.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::kraken {

Result<SignedRequest> sign_futures(const SigningKeys& c, const SignInput& in, std::int64_t nonce_value) {
    const std::string nonce = std::to_string(nonce_value);
    const std::string path = escape_path_text(in.path);
    const std::string query = escape_query_text(in.query);
    // A request without a body is signed over its query, in the same escaped form that goes into
    // the URL.
    const std::string& post_data = in.body.empty() ? query : in.body;
    const Bytes key = decode_base64_lenient(c.api_secret);
    // The order of the parts is fixed by the venue. The path is hashed without the /derivatives
    // prefix, which is added only to the URL.
    const Bytes inner = sha256(post_data + nonce + path);
    const std::string authent = encode_base64(hmac_sha512(signing::as_text(key), signing::as_text(inner)));
    return signing::with_form_body(
        signing::request_of(
            in, signing::with_query(endpoint(Endpoint::KrakenFuturesRest) + "/derivatives" + path, query),
            {{"APIKey", c.api_key}, {"Nonce", nonce}, {"Authent", authent}}),
        in.body);
}

Result<SignedRequest> sign_spot(const SigningKeys& client, const SignInput& in, std::int64_t nonce_value) {
    std::string nonce = std::to_string(nonce_value);
    // Nonce 7 with the body txid=A gives nonce=7&txid=A, and the text hashed below is
    // 7nonce=7&txid=A.
    std::string post_data = in.body.empty() ? "nonce=" + nonce : "nonce=" + nonce + "&" + in.body;
    const Bytes key = decode_base64_lenient(client.api_secret);
    std::string message = in.path;
    message += signing::as_text(sha256(nonce + post_data));
    std::string signature = encode_base64(hmac_sha512(signing::as_text(key), message));
    return signing::post(endpoint(Endpoint::KrakenSpotRest) + in.path,
                         {{"API-Key", client.api_key},
                          {"API-Sign", std::move(signature)},
                          {"Content-Type", "application/x-www-form-urlencoded"}},
                         std::move(post_data));
}

}  // namespace dudovevo::kraken
