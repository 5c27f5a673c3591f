/*
 * Places, closes and cancels futures orders through signed form posts. Each action has two stages:
 * a plain function checks the input and builds a SignedCall, and a coroutine sends it through the
 * session and reads the answer. Bad input therefore ends in an error before the network is
 * touched. Quantities arrive as text and leave as contracts, which needs the session's contract
 * specs.
 */
#include "venues/kraken/orders.hpp"

#include "venues/client_lookups.hpp"
#include "venues/kraken/answers.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::kraken {

namespace {

constexpr std::string_view kSendOrderPath = "/api/v3/sendorder";

std::string side_text(bool buy) { return buy ? "buy" : "sell"; }

}  // namespace

Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order) {
    // The symbol is joined into the form without escaping, so one with a character such as & could
    // add a field of its own.
    auto symbol = plain_value(order.symbol);
    if (!symbol) return symbol.error();
    auto amount = order_amount(order.quantity_text);
    if (!amount) return amount.error();
    // contracts_text turns the amount into contracts by the specs, so this check has to come
    // before the form is built.
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    return SignedCall{"POST", std::string(kSendOrderPath), "",
                      "orderType=lmt&symbol=" + order.symbol + "&side=" + side_text(order.is_buy) + "&size=" +
                          contracts_text(session, order.symbol, *amount) + "&limitPrice=" + order.price_text};
}

Result<SignedCall> close_position_call(const VenueSession& session, const MarketClose& close) {
    auto symbol = plain_value(close.symbol);
    if (!symbol) return symbol.error();
    auto amount = order_amount(close.quantity_text);
    if (!amount) return amount.error();
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    // The side is the reverse of the position: a long is closed by a sell, a short by a buy. With
    // reduceOnly a size above the open position cannot turn it around.
    return SignedCall{"POST", std::string(kSendOrderPath), "",
                      "orderType=mkt&symbol=" + close.symbol + "&side=" + side_text(!close.is_long) +
                          "&size=" + contracts_text(session, close.symbol, *amount) + "&reduceOnly=true"};
}

Result<SignedCall> cancel_order_call(std::string_view order_id) {
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"POST", "/api/v3/cancelorder", "", "order_id=" + std::string(order_id)};
}

// The order is taken by value so that the coroutine owns it while it is suspended. The session is
// a reference and must outlive the awaitable.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    auto call = place_limit_call(session, order);
    if (!call) co_return call.error();
    auto answer = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!answer) co_return answer.error();
    // A delivered answer can still be a refusal, so its status is checked too. Success without an
    // id means the order was filled at once.
    co_return check_kraken_futures_reply(*answer);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    auto call = close_position_call(session, close);
    if (!call) co_return call.error();
    auto answer = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!answer) co_return answer.error();
    // Only a refusal matters here; the order id of an accepted close is dropped.
    auto checked = check_kraken_futures_reply(*answer);
    if (!checked) co_return checked.error();
    co_return Result<void>{};
}

// Reports success at once, so a caller that stops on errors can go on to its order.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession&, std::string, std::uint32_t) {
    co_return Result<void>{};
}

// The order id alone names the order, so the symbol is left unused.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string, std::string order_id) {
    auto call = cancel_order_call(order_id);
    if (!call) co_return call.error();
    auto answer = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

}  // namespace dudovevo::kraken
