/*
 * Reads one text frame of the user-data stream into a typed event. The "e" text picks the kind,
 * and read_order or read_entries then fills the part that belongs to it. The small readers at the
 * top turn an absent or wrongly typed field into a neutral value, so one bad field does not
 * discard the event. stays_listed then tells from an order update whether its row is kept.
 */
#include "venues/binance/user_stream.hpp"

#include <boost/json/value.hpp>
#include <limits>

#include "core/json.hpp"

namespace dudovevo::binance {
namespace {

std::string text_of(const boost::json::value* v) {
    if (v == nullptr || !v->is_string()) return {};
    return std::string(v->get_string());
}

// Prices and quantities come as decimal texts; a bare number is not what the stream sends.
double decimal_of(const boost::json::value* v) {
    // A JSON number such as 1.5 reads as 0 here, while the text "1.5" reads as 1.5.
    if (v == nullptr || !v->is_string()) return 0.0;
    return json_number_text(v->get_string());
}

std::string order_id_of(const boost::json::value* v) {
    if (v == nullptr) return "0";
    if (v->is_int64()) return std::to_string(v->get_int64());
    // Ids above 9223372036854775807 fall through to "0", the same as a missing one.
    if (v->is_uint64() &&
        v->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::to_string(v->get_uint64());
    return "0";
}

std::int64_t time_of(const boost::json::value* v) {
    if (v == nullptr) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64() &&
        v->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(v->get_uint64());
    return 0;
}

UserOrderUpdate read_order(const boost::json::value* o) {
    UserOrderUpdate out;
    // The keys are case-sensitive: "s" fills the symbol and "S" the side, so they must not be
    // normalised.
    out.symbol = text_of(json_member(o, "s"));
    out.order_id = order_id_of(json_member(o, "i"));
    out.side = text_of(json_member(o, "S"));
    out.status = text_of(json_member(o, "X"));
    // This "o" sits inside the order object and holds its type; the frame's outer "o" is the order
    // object itself.
    out.type = text_of(json_member(o, "o"));
    out.price = decimal_of(json_member(o, "p"));
    out.quantity = decimal_of(json_member(o, "q"));
    out.filled = decimal_of(json_member(o, "z"));
    return out;
}

std::vector<UserPositionEntry> read_entries(const boost::json::value* account) {
    std::vector<UserPositionEntry> out;
    const auto* list = json_member(account, "P");
    // Without a list the event is still an Account event, only with no entries.
    if (list == nullptr || !list->is_array()) return out;
    for (const auto& item : list->get_array()) {
        out.push_back({text_of(json_member(item, "s")), decimal_of(json_member(item, "pa")),
                       decimal_of(json_member(item, "ep"))});
    }
    return out;
}

}  // namespace

UserStreamEvent read_user_stream_event(std::string_view text) {
    UserStreamEvent out;
    auto parsed = parse_json(text);
    if (!parsed) return out;
    const boost::json::value& v = *parsed;
    const auto* type = json_member(v, "e");
    if (type == nullptr || !type->is_string()) return out;
    // e views text inside parsed, which lives to the end of the function; what goes into out is
    // copied.
    const std::string_view e = type->get_string();
    // Set before the kind is chosen, so an Ignored event with a text "e" carries its time too.
    out.event_ms = time_of(json_member(v, "E"));
    if (e == "listenKeyExpired") {
        out.kind = UserStreamEvent::Kind::ListenKeyExpired;
    } else if (e == "ORDER_TRADE_UPDATE") {
        out.kind = UserStreamEvent::Kind::Order;
        out.order = read_order(json_member(v, "o"));
    } else if (e == "ACCOUNT_UPDATE") {
        out.kind = UserStreamEvent::Kind::Account;
        out.entries = read_entries(json_member(v, "a"));
    }
    return out;
}

bool stays_listed(const UserOrderUpdate& order) {
    // Both halves must hold: a "PARTIALLY_FILLED" order of type "MARKET" is not listed, and
    // neither is a "LIMIT" order once it is "FILLED" or "CANCELED".
    return (order.status == "NEW" || order.status == "PARTIALLY_FILLED") && order.type == "LIMIT";
}

}  // namespace dudovevo::binance
