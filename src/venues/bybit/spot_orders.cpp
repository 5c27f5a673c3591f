/*
 * Builds the signed-call descriptions for spot orders and reads the replies to them. Each POST
 * body passes through one helper that fixes its text, so signing and sending work on the same
 * characters. Open orders travel as a query instead, and their page size is shared with the reader
 * so that a full page can be recognised.
 */
#include "venues/bybit/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <string>

#include "core/json.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

constexpr std::string_view kCreatePath = "/v5/order/create";

// The query stays empty because a POST carries its parameters in the body.
SignedCall post(std::string_view path, const json::object& body) {
    return SignedCall{"POST", std::string(path), "", write_json_sorted(body)};
}

}  // namespace

SignedCall spot_place_call(const LimitOrder& order) {
    const json::object body{
        {"category", "spot"},   {"symbol", order.symbol},     {"side", order.is_buy ? "Buy" : "Sell"},
        {"orderType", "Limit"}, {"qty", order.quantity_text}, {"price", order.price_text},
        {"timeInForce", "GTC"}};
    return post(kCreatePath, body);
}

SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    // marketUnit makes qty count the base coin, so the quantity is the amount sold and not the
    // quote value.
    const json::object body{{"category", "spot"},    {"symbol", symbol}, {"side", "Sell"},
                            {"orderType", "Market"}, {"qty", quantity},  {"marketUnit", "baseCoin"}};
    return post(kCreatePath, body);
}

SignedCall spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    const json::object body{{"category", "spot"}, {"orderId", order_id}, {"symbol", symbol}};
    return post("/v5/order/cancel", body);
}

SignedCall spot_open_orders_call() {
    // The reader compares the row count with this same constant, so the limit must not be changed
    // here alone.
    return SignedCall{"GET", "/v5/order/realtime",
                      "category=spot&limit=" + std::to_string(kSpotOpenOrdersPage), ""};
}

SpotPlaced read_spot_place_reply(const json::value& result) {
    const json::value* id = json_member(result, "orderId");
    // A reply without a text orderId still counts as placed, just with no id to track or cancel it
    // by.
    SpotPlaced placed{std::nullopt, "NEW"};
    if (id != nullptr && id->is_string()) placed.order_id = named_id(std::string(id->get_string()));
    return placed;
}

std::optional<OrderRow> read_bybit_open_order(const json::value& row, std::uint32_t connection_id) {
    // Orders of other types are left out of the list.
    if (!text_is(json_member(row, "orderType"), "Limit")) return std::nullopt;
    // The last value is the quantity still open: qty 2 with cumExecQty 0.5 gives 1.5.
    return new_order_row(connection_id, json_text(json_member(row, "orderId")),
                         json_text(json_member(row, "symbol")), text_is(json_member(row, "side"), "Buy"),
                         json_number(json_member(row, "price")),
                         json_number(json_member(row, "qty")) - json_number(json_member(row, "cumExecQty")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& result, std::uint32_t connection_id) {
    return read_order_rows(
        json_member(result, "list"),
        [connection_id](const json::value& row) { return read_bybit_open_order(row, connection_id); },
        kSpotOpenOrdersPage);
}

}  // namespace dudovevo::bybit
