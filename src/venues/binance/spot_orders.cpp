/*
 * Builds the spot order calls and reads placement replies and open-order lists. Symbols and order
 * ids pass plain_value before they are joined into a query, and a refused one returns its error
 * with no call built. Price and quantity texts are joined as they stand, so they must arrive ready
 * for the query. For a list, read_spot_open_orders gives each row to read_binance_open_order
 * together with the connection it belongs to.
 */
#include "venues/binance/spot_orders.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/binance/answers.hpp"
#include "venues/order_values.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

namespace {

constexpr std::string_view kSpotOrderPath = "/api/v3/order";

}  // namespace

Result<SignedCall> spot_place_call(const LimitOrder& order) {
    auto symbol = plain_value(order.symbol);
    if (!symbol) return symbol.error();
    return SignedCall{"POST", std::string(kSpotOrderPath),
                      "symbol=" + order.symbol + "&side=" + upper_side(order.is_buy) +
                          "&type=LIMIT&timeInForce=GTC&price=" + order.price_text +
                          "&quantity=" + order.quantity_text,
                      ""};
}

Result<SignedCall> spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    // A market order names no price and no time in force; the quantity is in the base coin.
    return SignedCall{
        "POST", std::string(kSpotOrderPath),
        "symbol=" + std::string(symbol) + "&side=SELL&type=MARKET&quantity=" + std::string(quantity), ""};
}

Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    // The id is checked as well as the symbol, because it too is joined into the query unescaped.
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"DELETE", std::string(kSpotOrderPath),
                      "symbol=" + std::string(symbol) + "&orderId=" + std::string(order_id), ""};
}

// The empty query names no symbol, which asks for the open orders of all symbols at once.
SignedCall spot_open_orders_call() { return SignedCall{"GET", "/api/v3/openOrders", "", ""}; }

SpotPlaced read_spot_place_reply(const json::value& reply) {
    const json::value* status = json_member(reply, "status");
    SpotPlaced placed;
    // A missing or non-text status reads as empty text and does not fail the reading, so callers
    // must be ready for an empty status.
    placed.status = status != nullptr && status->is_string() ? std::string(status->get_string()) : "";
    placed.order_id = keep_open_order_id(json_text(json_member(reply, "orderId")), reply);
    return placed;
}

std::optional<OrderRow> read_binance_open_order(const json::value& row, std::uint32_t connection_id) {
    // Other order types, such as STOP_LOSS_LIMIT, give no row.
    if (!text_is(json_member(row, "type"), "LIMIT")) return std::nullopt;
    // The last figure is what is still open: origQty 5 with executedQty 2 lists 3. A side other
    // than "BUY" is passed as false, the same as a sell.
    return new_order_row(
        connection_id, json_text(json_member(row, "orderId")), json_text(json_member(row, "symbol")),
        text_is(json_member(row, "side"), "BUY"), json_number(json_member(row, "price")),
        json_number(json_member(row, "origQty")) - json_number(json_member(row, "executedQty")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& reply, std::uint32_t connection_id) {
    return read_order_rows(&reply, [connection_id](const json::value& row) {
        return read_binance_open_order(row, connection_id);
    });
}

}  // namespace dudovevo::binance
