/*
 * Places limit orders, closes positions at market, sets leverage and cancels orders. Each action
 * has a function that builds the signed call without sending it and a coroutine that sends it.
 * Quantities arrive as text in coins and leave as contracts, so placing and closing need the
 * contract specs loaded beforehand. Only placing reads something from the payload, the order id;
 * the other actions report just success or the error.
 */
#include "venues/orangex/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::orangex {

namespace json = boost::json;

namespace {

// The venue takes the side from the path, so it appears nowhere in the order bodies.
std::string side_path(bool buy) { return buy ? "/private/buy" : "/private/sell"; }

boost::asio::awaitable<Result<void>> send_discarding(VenueSession& session, SignedCall call) {
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

}  // namespace

// Fails on an unreadable quantity first, then on missing contract specs; contracts_text comes last
// because it converts with the symbol's spec.
Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order) {
    auto amount = order_amount(order.quantity_text);
    if (!amount) return amount.error();
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    const json::object body{{"instrument_name", order.symbol},
                            {"amount", contracts_text(session, order.symbol, *amount)},
                            {"type", "limit"},
                            {"price", order.price_text},
                            {"time_in_force", "good_til_cancelled"},
                            {"position_side", "BOTH"}};
    return SignedCall{"POST", side_path(order.is_buy), "", write_json_sorted(body)};
}

// Closing trades against the position: a long goes to /private/sell, a short to /private/buy.
// `reduce_only` keeps the order from opening an opposite position when the quantity exceeds what
// is still open.
Result<SignedCall> close_position_call(const VenueSession& session, const MarketClose& close) {
    auto amount = order_amount(close.quantity_text);
    if (!amount) return amount.error();
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    const json::object body{{"amount", contracts_text(session, close.symbol, *amount)},
                            {"instrument_name", close.symbol},
                            {"position_side", "BOTH"},
                            {"reduce_only", true},
                            {"type", "market"}};
    return SignedCall{"POST", side_path(!close.is_long), "", write_json_sorted(body)};
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    const json::object body{{"instrument_name", symbol}, {"leverage", leverage}, {"posId", 0}};
    return SignedCall{"POST", "/private/adjust_perpetual_leverage", "", write_json_sorted(body)};
}

SignedCall cancel_order_call(std::string_view order_id) {
    const json::object body{{"order_id", order_id}};
    return SignedCall{"POST", "/private/cancel", "", write_json_sorted(body)};
}

// A missing or empty id gives nullopt, not an error, because the request itself was accepted.
std::optional<std::string> read_place_reply(const json::value& payload) {
    std::string id = json_text(json_member(json_member(payload, "order"), "order_id"));
    if (id.empty()) return std::nullopt;
    return id;
}

// Three outcomes are possible: an error, a success with the order id, and a success without one.
// Callers must tell the last from a failure, or they could place the order twice.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    auto call = place_limit_call(session, order);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return read_place_reply(*payload);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    // The call is built before anything is sent, so a bad quantity or missing specs cost no
    // request.
    auto call = close_position_call(session, close);
    if (!call) co_return call.error();
    co_return co_await send_discarding(session, std::move(*call));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    SignedCall call = set_leverage_call(symbol, leverage);
    co_return co_await send_discarding(session, std::move(call));
}

// The symbol is left unnamed because the order id alone identifies the order here; the parameter
// stays in the signature.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string, std::string order_id) {
    SignedCall call = cancel_order_call(order_id);
    co_return co_await send_discarding(session, std::move(call));
}

}  // namespace dudovevo::orangex
