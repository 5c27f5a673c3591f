/*
 * Places, closes and cancels perpetual orders through the session. Plain functions build each
 * request and read the reply, while the coroutines send it and pass on errors, so the request text
 * can be checked without a network. Placing is the one step that can fail before sending, because
 * the quantity has to be converted to contracts first.
 */
#include "venues/cdc/orders.hpp"

#include <boost/json/object.hpp>

#include "core/json.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::cdc {

namespace json = boost::json;

Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order) {
    // An unusable quantity ends here, before any request exists.
    auto amount = order_amount(order.quantity_text);
    if (!amount) return amount.error();
    // The specs must be loaded before contracts_text below uses them to convert the amount for
    // this symbol.
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    const json::object body{{"instrument_name", order.symbol},
                            {"side", order.is_buy ? "BUY" : "SELL"},
                            {"type", "LIMIT"},
                            {"price", order.price_text},
                            {"quantity", contracts_text(session, order.symbol, *amount)},
                            {"time_in_force", "GOOD_TILL_CANCEL"}};
    return SignedCall{"POST", "private/create-order", "", write_json_sorted(body)};
}

SignedCall close_position_call(std::string_view symbol) {
    // No side or quantity is given, so the caller cannot close just a part through this call.
    const json::object body{{"instrument_name", symbol}, {"type", "MARKET"}};
    return SignedCall{"POST", "private/close-position", "", write_json_sorted(body)};
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    const json::object body{{"instrument_name", symbol}, {"order_id", order_id}};
    return SignedCall{"POST", "private/cancel-order", "", write_json_sorted(body)};
}

std::optional<std::string> read_place_reply(const json::value& payload) {
    std::string id = json_text(json_member(payload, "order_id"));
    // A missing id is not an error: the order was accepted, but the caller gets no id to cancel it
    // with.
    if (id.empty()) return std::nullopt;
    return id;
}

// The order is taken by value because the coroutine starts suspended; a reference to a temporary
// could be gone by the time it runs. The session is held by reference and must outlive the
// operation.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    auto call = place_limit_call(session, order);
    // The conversion error goes straight to the caller and nothing is sent.
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return read_place_reply(*payload);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    // Just the symbol is used from the close request, as the venue determines side and size.
    const SignedCall call = close_position_call(close.symbol);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

// Succeeds at once so that code setting leverage before an order can treat this venue like others.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession&, std::string, std::uint32_t) {
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    const SignedCall call = cancel_order_call(symbol, order_id);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    // Success means the venue accepted the cancel request; the payload is not examined further.
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

}  // namespace dudovevo::cdc
