/*
 * Builds the messages for Gate's private futures stream: signed subscriptions sent on connecting,
 * and the periodic ping. The plan turns the server's milliseconds into seconds once and uses that
 * value for both channels.
 */
#include "venues/gate/private_stream.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/endpoints.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace dudovevo::gate {

std::string gate_private_subscribe_message(const SigningKeys& keys, std::int64_t server_s,
                                           std::string_view user_id, std::string_view channel) {
    namespace json = boost::json;
    // The signature covers channel, event and time, so these must equal the fields sent below; a
    // different second in either place would make it invalid. The payload is not part of the
    // signed text.
    const std::string signed_text =
        "channel=" + std::string(channel) + "&event=subscribe&time=" + std::to_string(server_s);
    const std::string sign = to_hex_lower(hmac_sha512(keys.api_secret, signed_text));
    return private_stream_json(
        {{"time", server_s},
         {"channel", channel},
         {"event", "subscribe"},
         {"payload", json::array{json::string(user_id), "!all"}},
         {"auth", json::object{{"method", "api_key"}, {"KEY", keys.api_key}, {"SIGN", sign}}}});
}

PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms,
                                      std::string_view user_id) {
    const std::int64_t s = server_ms / 1000;
    PrivateStreamPlan plan;
    plan.url = private_stream_url(endpoint_row(Endpoint::GateFuturesPrivateStream).base, "/v4/ws/usdt");
    plan.messages.push_back(gate_private_subscribe_message(keys, s, user_id, "futures.orders"));
    plan.messages.push_back(gate_private_subscribe_message(keys, s, user_id, "futures.positions"));
    plan.ping_period_s = 20;
    return plan;
}

// Unlike the subscriptions, a ping carries no signature, so the local clock is enough.
std::string private_ping(std::int64_t local_ms) {
    return private_stream_json({{"channel", "futures.ping"}, {"time", local_ms / 1000}});
}

}  // namespace dudovevo::gate
