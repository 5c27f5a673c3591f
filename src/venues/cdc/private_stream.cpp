/*
 * Prepares the private stream: the address to open and the two messages to send on it. The sign-in
 * must go first, since the subscription covers channels that belong to the signed-in user.
 */
#include "venues/cdc/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::cdc {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms) {
    namespace json = boost::json;
    // The signed text is the method, the request id 1, the key and the nonce, with no parameters.
    const std::string sig =
        hmac_sha256_hex(keys.api_secret, "public/auth1" + keys.api_key + std::to_string(server_ms));
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::CdcPrivateStream).base, "/exchange/v1/user");
    // The id, key and nonce must equal those in the signed text. With key K and server_ms 1700
    // that text is "public/auth1K1700", where the 1 after auth is this id.
    plan.messages.push_back(private_stream_json({{"id", 1},
                                                 {"method", "public/auth"},
                                                 {"api_key", keys.api_key},
                                                 {"sig", sig},
                                                 {"nonce", server_ms}}));
    // A separate id lets the answer to the subscription be told from the sign-in's.
    plan.messages.push_back(private_stream_json(
        {{"id", 2},
         {"method", "subscribe"},
         {"params", json::object{{"channels", json::array{"user.order", "user.positions"}}}},
         {"nonce", server_ms}}));
    return plan;
}

}  // namespace dudovevo::cdc
