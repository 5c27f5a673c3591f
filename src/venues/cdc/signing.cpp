/*
 * Wraps a call in the venue's signed envelope, where method, id, key, nonce and signature all
 * travel inside the JSON body.
 */
#include "venues/cdc/signing.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::cdc {

namespace json = boost::json;

Result<SignedRequest> sign(const SigningKeys& client, const SignInput& in, std::uint64_t id) {
    auto params = signing::body_value(in.body);
    if (!params) return params.error();
    // For path m, id 7, key K and time 1700 this gives "m7K", the parameter text, then "1700". It
    // must be built before params is moved into the request below.
    std::string prehash = in.path + std::to_string(id) + client.api_key + canonical_json_text(*params) +
                          std::to_string(in.timestamp_ms);
    json::object request;
    request["api_key"] = client.api_key;
    request["id"] = id;
    request["method"] = in.path;
    request["nonce"] = in.timestamp_ms;
    request["params"] = std::move(*params);
    request["sig"] = hmac_sha256_hex(client.api_secret, prehash);
    return signing::post(endpoint(Endpoint::CdcRest) + "/exchange/v1/" + in.path,
                         {{"Content-Type", "application/json"}}, write_json_sorted(request));
}

}  // namespace dudovevo::cdc
