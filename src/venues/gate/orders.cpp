/*
 * Builds Gate's USDT futures order calls and sends them over a venue session. The *_call functions
 * are pure: they turn arguments into a SignedCall, or an error when text bound for the path is
 * refused. The coroutines below build a call first and send it only if that worked, so a refused
 * symbol or id costs no request. Placing also converts the quantity to contracts beforehand and
 * reads the new order's id from the answer.
 */
#include "venues/gate/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::gate {

namespace json = boost::json;

SignedCall place_limit_call(const LimitOrder& order, std::int64_t contracts) {
    // The side has no field of its own: a buy of 5 contracts sends size 5, a sell sends -5, so
    // contracts must come in positive.
    return post_json_call("/futures/usdt/orders", {{"contract", order.symbol},
                                                   {"size", order.is_buy ? contracts : -contracts},
                                                   {"price", order.price_text},
                                                   {"tif", "gtc"}});
}

SignedCall close_position_call(std::string_view symbol) {
    return post_json_call(
        "/futures/usdt/orders",
        {{"close", true}, {"contract", symbol}, {"price", "0"}, {"size", 0}, {"tif", "ioc"}});
}

Result<SignedCall> set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    const auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    return SignedCall{"POST", "/futures/usdt/positions/" + std::string(*plain) + "/leverage",
                      "leverage=0&cross_leverage_limit=" + std::to_string(leverage), ""};
}

Result<SignedCall> cancel_order_call(std::string_view order_id) {
    const auto plain = plain_value(order_id);
    if (!plain) return plain.error();
    return SignedCall{"DELETE", "/futures/usdt/orders/" + std::string(*plain), "", ""};
}

std::optional<std::string> read_place_reply(const json::value& payload) {
    std::string id = json_text(json_member(payload, "id"));
    if (id.empty()) return std::nullopt;
    return id;
}

// An answer without an id is a success holding an empty optional, not an error; callers must test
// both levels.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The contract count needs the session, and its failure ends the coroutine before anything is
    // sent.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, place_limit_call(order, whole_contracts_of(*contracts)));
    if (!reply) co_return reply.error();
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    co_return co_await send_call_accepted(session, close_position_call(close.symbol));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    auto call = set_leverage_call(symbol, leverage);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

// The id alone names the order in the path, so the symbol goes unused. Strings are taken by value
// so that they live in the coroutine frame across the suspension.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  std::string order_id) {
    auto call = cancel_order_call(order_id);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

}  // namespace dudovevo::gate
