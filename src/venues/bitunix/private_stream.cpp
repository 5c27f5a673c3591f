/*
 * Builds what opens a Bitunix private stream: the address, a signed login, a subscription to
 * orders and positions, and the ping text.
 */
#include "venues/bitunix/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace dudovevo::bitunix {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms,
                                      std::string_view nonce) {
    namespace json = boost::json;
    // Integer division drops the milliseconds: 1700000000999 becomes 1700000000. The same s is
    // hashed and sent in the login, so the two must stay equal.
    const std::int64_t s = server_ms / 1000;
    const std::string digest = to_hex_lower(sha256(std::string(nonce) + std::to_string(s) + keys.api_key));
    // The second hash runs over the 64-character hex text followed by the secret, not over raw
    // digest bytes.
    const std::string sign = to_hex_lower(sha256(digest + keys.api_secret));
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::BitunixPrivateStream).base, "/private/");
    // Login is queued ahead of the subscription, which asks for account data.
    plan.messages.push_back(private_stream_json(
        {{"op", "login"},
         {"args", json::array{json::object{
                      {"apiKey", keys.api_key}, {"timestamp", s}, {"nonce", nonce}, {"sign", sign}}}}}));
    plan.messages.push_back(private_stream_json(
        {{"op", "subscribe"},
         {"args", json::array{json::object{{"ch", "order"}}, json::object{{"ch", "position"}}}}}));
    plan.ping_period_s = 20;
    return plan;
}

std::string private_ping(std::int64_t local_ms) {
    return private_stream_json({{"op", "ping"}, {"ping", local_ms / 1000}});
}

}  // namespace dudovevo::bitunix
