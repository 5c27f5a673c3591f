/*
 * Prepares the private stream of a wallet: the URL, one subscribe message for order updates, one
 * for fills, and the ping text that goes with the plan's ping period. Both subscriptions carry the
 * same lower-cased address.
 */
#include "venues/hyperliquid/private_stream.hpp"

#include <boost/json/object.hpp>

#include "core/endpoints.hpp"

namespace dudovevo::hyperliquid {

PrivateStreamPlan private_stream_plan(const SigningKeys& keys) {
    namespace json = boost::json;
    std::string user = keys.api_key;  // the wallet address
    // Only ASCII letters change, so the locale plays no part: 0xAB becomes 0xab.
    for (char& c : user)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto subscribe = [&](const char* type) {
        return private_stream_json(
            {{"method", "subscribe"}, {"subscription", json::object{{"type", type}, {"user", user}}}});
    };
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::HyperliquidPrivateStream).base, "/ws");
    plan.messages.push_back(subscribe("orderUpdates"));
    plan.messages.push_back(subscribe("userFills"));
    plan.ping_period_s = 30;
    return plan;
}

std::string private_ping() { return private_stream_json({{"method", "ping"}}); }

}  // namespace dudovevo::hyperliquid
