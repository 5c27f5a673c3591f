/*
 * Places, sells, cancels and lists spot orders. Each operation builds a call description, sends
 * its four parts through the session's signed request and either returns the error or reads the
 * payload. Building and reading are separate from sending, so both can be used without a session.
 */
#include "venues/whitebit/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_values.hpp"
#include "venues/reply_rules.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::whitebit {

namespace json = boost::json;

// Quantity and price go out as the order's own text, so no digits are changed by a pass through
// floating point.
SignedCall spot_place_call(const LimitOrder& order) {
    const json::object body{{"market", order.symbol},
                            {"side", order.is_buy ? "buy" : "sell"},
                            {"amount", order.quantity_text},
                            {"price", order.price_text}};
    return SignedCall{"POST", "/api/v4/order/new", "", write_json_sorted(body)};
}

// A market sell has no price, and its amount is the quantity text as given.
SignedCall spot_sell_call(std::string_view symbol, std::string_view quantity_text) {
    const json::object body{{"market", symbol}, {"side", "sell"}, {"amount", quantity_text}};
    return SignedCall{"POST", "/api/v4/order/stock_market", "", write_json_sorted(body)};
}

// This is the one builder that can fail: the id must parse as an integer, because the body carries
// it as a number and not as a string.
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    auto id = integer_order_id(order_id);
    if (!id) return id.error();
    const json::object body{{"market", symbol}, {"orderId", *id}};
    return SignedCall{"POST", "/api/v4/order/cancel", "", write_json_sorted(body)};
}

SignedCall spot_open_orders_call() { return SignedCall{"POST", "/api/v4/orders", "", ""}; }

SpotPlaced read_spot_place_reply(const json::value& payload) {
    // The status is set to "NEW" whatever the payload says, so it does not show an order that
    // filled at once.
    SpotPlaced placed{std::nullopt, "NEW"};
    std::string id = json_text(json_member(payload, "orderId"));
    // An absent id stays an empty optional, which callers can tell from a real id; an empty string
    // would look like one.
    if (!id.empty()) placed.order_id = std::move(id);
    return placed;
}

std::optional<OrderRow> read_whitebit_open_order(const json::value& row, std::uint32_t connection_id) {
    // The type must be exactly "limit", so other kinds, such as "stop limit", are skipped here.
    if (!reply::is_string(json_member(row, "type"), "limit")) return std::nullopt;
    // The size is the unfilled part from "left", not the quantity first ordered.
    return new_order_row(connection_id, json_text(json_member(row, "orderId")),
                         json_text(json_member(row, "market")),
                         reply::is_string(json_member(row, "side"), "buy"),
                         json_number(json_member(row, "price")), json_number(json_member(row, "left")));
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The symbol is noted before the request goes out, so it stays noted even when the order is
    // refused.
    pairs.note_spot_symbol(order.symbol);
    const SignedCall call = spot_place_call(order);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return read_spot_place_reply(*payload);
}

// The payload is used only to detect failure; no fill price or size is returned.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    const SignedCall call = spot_sell_call(symbol, quantity_text);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id) {
    auto call = spot_cancel_call(symbol, order_id);
    // A bad id returns here, before any request is sent.
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    const SignedCall call = spot_open_orders_call();
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    // Only the connection id is captured, by value; the rows are read from the payload held by
    // this coroutine.
    auto rows = read_resting_rows(&*payload, [connection_id](const json::value& row) {
        return read_whitebit_open_order(row, connection_id);
    });
    if (!rows) co_return rows.error();
    co_return OpenOrderList{std::move(*rows), false};
}

}  // namespace dudovevo::whitebit
