/*
 * Builds the calls that place, close and cancel orders and set leverage on linear contracts, and
 * reads the replies to placement and leverage calls. The builders fill a JSON object and pass it
 * to one helper, which writes the body with sorted keys. The reply readers leave the HTTP status
 * and the venue's refusals to reply_result and look at what it returns.
 */
#include "venues/bybit/orders.hpp"

#include <boost/json/object.hpp>
#include <string>

#include "core/json.hpp"
#include "venues/bybit/reply.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

constexpr std::string_view kCreatePath = "/v5/order/create";

const char* side_text(bool buy) { return buy ? "Buy" : "Sell"; }

SignedCall post(std::string_view path, const json::object& body) {
    return SignedCall{"POST", std::string(path), "", write_json_sorted(body)};
}

}  // namespace

SignedCall place_limit_call(std::string_view symbol, bool is_buy, std::string_view price,
                            std::string_view quantity) {
    json::object body;
    body["category"] = "linear";
    body["orderType"] = "Limit";
    body["positionIdx"] = 0;
    // Price and quantity go in as text, just as the caller wrote them, so no digits are lost to
    // floating point.
    body["price"] = price;
    body["qty"] = quantity;
    body["side"] = side_text(is_buy);
    body["symbol"] = symbol;
    body["timeInForce"] = "GTC";
    return post(kCreatePath, body);
}

SignedCall close_position_call(std::string_view symbol, bool is_long, std::string_view quantity) {
    json::object body;
    body["category"] = "linear";
    body["orderType"] = "Market";
    body["positionIdx"] = 0;
    body["qty"] = quantity;
    body["reduceOnly"] = true;
    // Closing a long sells and closing a short buys, hence the negation.
    body["side"] = side_text(!is_long);
    body["symbol"] = symbol;
    return post(kCreatePath, body);
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    // One leverage serves both sides: 10 is sent as "10" for buying and for selling.
    const std::string text = std::to_string(leverage);
    json::object body;
    body["buyLeverage"] = text;
    body["category"] = "linear";
    body["sellLeverage"] = text;
    body["symbol"] = symbol;
    return post("/v5/position/set-leverage", body);
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    json::object body;
    body["category"] = "linear";
    body["orderId"] = order_id;
    body["symbol"] = symbol;
    return post("/v5/order/cancel", body);
}

Result<PlaceOutcome> read_place_reply(int http_status, std::string_view body) {
    auto result = reply_result(http_status, body);
    if (!result) return result.error();
    PlaceOutcome outcome;
    outcome.status = "NEW";
    const json::value* id = json_member(*result, "orderId");
    // An accepted reply without a text id still succeeds; order_id just stays empty.
    if (id != nullptr && id->is_string()) outcome.order_id = std::string(id->as_string());
    return outcome;
}

// Relies on the error text beginning with the venue's code, as in "110043: ...", so a change to
// that format would turn this case into a failure.
bool leverage_already_set(std::string_view error_text) { return error_text.starts_with("110043"); }

Result<void> read_leverage_reply(int http_status, std::string_view body) {
    auto result = reply_result(http_status, body);
    if (!result && !leverage_already_set(result.error().text)) return result.error();
    return {};
}

}  // namespace dudovevo::bybit
