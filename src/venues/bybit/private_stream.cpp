/*
 * Builds the sign-in message of the private stream and turns its text frames into order and
 * position updates. A frame is first checked for a sign-in answer, then for the "order" or
 * "position" topic; anything else comes back as Ignored. Linear elements fill one of two lists,
 * and stays_listed tells from an order update whether the order still belongs among the open ones.
 */
#include "venues/bybit/private_stream.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <utility>

#include "core/json.hpp"
#include "crypto/digest.hpp"

namespace dudovevo::bybit {
namespace {

std::string text_of(const boost::json::value* v) {
    if (v == nullptr || !v->is_string()) return {};
    return std::string(v->get_string());
}

bool text_is(const boost::json::value* v, std::string_view expected) {
    return v != nullptr && v->is_string() && v->get_string() == expected;
}

// Decimal texts only: a number where the venue sends text reads as 0.
double decimal_of(const boost::json::value* v) {
    if (v == nullptr || !v->is_string()) return 0.0;
    return json_number_text(v->get_string());
}

PrivateOrderUpdate read_order(const boost::json::value& item) {
    PrivateOrderUpdate out;
    out.symbol = text_of(json_member(item, "symbol"));
    out.order_id = text_of(json_member(item, "orderId"));
    out.side = text_is(json_member(item, "side"), "Buy") ? "BUY" : "SELL";
    out.status = text_of(json_member(item, "orderStatus"));
    out.type = text_of(json_member(item, "orderType"));
    out.price = decimal_of(json_member(item, "price"));
    out.quantity = decimal_of(json_member(item, "qty"));
    out.filled = decimal_of(json_member(item, "cumExecQty"));
    return out;
}

}  // namespace

std::string private_auth_message(std::string_view api_key, std::string_view api_secret,
                                 std::int64_t expires) {
    const std::string stamp = std::to_string(expires);
    // The same digits go into the signature and the message, since the venue checks the one
    // against the other.
    const std::string signature = hmac_sha256_hex(api_secret, "GET/realtime" + stamp);
    // Serializing the key adds its quotes and escapes, while the stamp goes in as a bare number.
    return R"({"args":[)" + boost::json::serialize(boost::json::string(api_key)) + "," + stamp + ",\"" +
           signature + R"("],"op":"auth"})";
}

Result<PrivateMessage> read_private_message(std::string_view text) {
    auto parsed = parse_json(text);
    if (!parsed) return parsed.error();
    const boost::json::value& v = *parsed;
    PrivateMessage out;
    if (text_is(json_member(v, "op"), "auth")) {
        const auto* success = json_member(v, "success");
        // A refusal needs an explicit false; a successful answer, or one without a boolean
        // "success", stays Ignored.
        if (success != nullptr && success->is_bool() && !success->get_bool()) {
            out.kind = PrivateMessage::Kind::AuthRefused;
            out.refusal = text_of(json_member(v, "ret_msg"));
        }
        return out;
    }
    const auto* topic = json_member(v, "topic");
    const bool orders = text_is(topic, "order");
    if (!orders && !text_is(topic, "position")) return out;
    // Set before "data" is looked at, so a message without a list still reports its kind, with
    // nothing in it.
    out.kind = orders ? PrivateMessage::Kind::Orders : PrivateMessage::Kind::Positions;
    const auto* data = json_member(v, "data");
    if (data == nullptr || !data->is_array()) return out;
    for (const auto& item : data->get_array()) {
        if (!text_is(json_member(item, "category"), "linear")) continue;
        if (orders) {
            out.orders.push_back(read_order(item));
        } else {
            // The element is copied whole, because the parsed tree ends with this function.
            out.positions.push_back({text_of(json_member(item, "symbol")), item});
        }
    }
    return out;
}

bool stays_listed(const PrivateOrderUpdate& order) {
    // "PartiallyFilled" with "Limit" gives true, "New" with "Market" gives false.
    return (order.status == "New" || order.status == "PartiallyFilled") && order.type == "Limit";
}

}  // namespace dudovevo::bybit
