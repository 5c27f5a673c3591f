/*
 * Signs a request by adding its path and nonce to the JSON body, then hashing the base64 form of
 * that body.
 */
#include "venues/whitebit/signing.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::whitebit {

namespace json = boost::json;

Result<SignedRequest> sign(const SigningKeys& client, const SignInput& in) {
    auto parsed = signing::body_value(in.body);
    if (!parsed) return parsed.error();
    // Calls without parameters still need an object to hold the two added fields.
    if (parsed->is_null()) *parsed = json::object{};
    if (!parsed->is_object()) return Error{"тело запроса WhiteBIT должно быть объектом JSON"};
    json::object& object = parsed->as_object();
    object["request"] = in.path;
    object["nonce"] = in.timestamp_ms;
    // Both fields must be in place before this text is made. The header, the signature and the
    // sent body all derive from this one string.
    std::string payload = write_json_sorted(*parsed);
    std::string payload64 = encode_base64(payload);
    // The hash covers the base64 text, not the JSON itself.
    std::string signature = to_hex_lower(hmac_sha512(client.api_secret, payload64));
    return signing::post(endpoint(Endpoint::WhitebitRest) + in.path,
                         {{"X-TXC-APIKEY", client.api_key},
                          {"X-TXC-PAYLOAD", payload64},
                          {"X-TXC-SIGNATURE", std::move(signature)},
                          {"Content-Type", "application/json"}},
                         std::move(payload));
}

}  // namespace dudovevo::whitebit
