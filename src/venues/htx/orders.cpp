/*
 * Places, closes and cancels HTX linear swap orders and sets their leverage. Plain builders turn
 * arguments into a SignedCall with a JSON body, and the coroutines send those calls through the
 * VenueSession. Placing and closing first convert the quantity text into contracts, so a quantity
 * that fails to convert ends in an error before a request leaves.
 */
#include "venues/htx/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"

namespace dudovevo::htx {

namespace json = boost::json;

// The price goes out as the text the order holds, so no floating-point rounding touches it here,
// while the volume is an integer count of contracts.
SignedCall place_limit_call(const LimitOrder& order, std::int64_t contracts) {
    return post_json_call("/linear-swap-api/v1/swap_cross_order",
                          {{"contract_code", order.symbol},
                           {"price", order.price_text},
                           {"volume", contracts},
                           {"direction", order.is_buy ? "buy" : "sell"},
                           {"offset", "both"},
                           {"lever_rate", order.leverage},
                           {"order_price_type", "limit"}});
}

// The direction sent is that of the closing trade: a long position goes out as "sell", a short one
// as "buy".
SignedCall close_position_call(std::string_view symbol, bool is_long, std::int64_t contracts) {
    return post_json_call(
        "/linear-swap-api/v1/swap_cross_lightning_close_position",
        {{"contract_code", symbol}, {"direction", is_long ? "sell" : "buy"}, {"volume", contracts}});
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    return post_json_call("/linear-swap-api/v1/swap_cross_switch_lever_rate",
                          {{"contract_code", symbol}, {"lever_rate", leverage}});
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    return post_json_call("/linear-swap-api/v1/swap_cross_cancel",
                          {{"contract_code", symbol}, {"order_id", order_id}});
}

std::optional<std::string> read_place_reply(const json::value& payload) {
    const auto* id = json_member(payload, "order_id_str");
    // An id that is absent or not a text gives nullopt rather than an error, because the venue may
    // have accepted the order all the same.
    if (id == nullptr || !id->is_string()) return std::nullopt;
    return std::string(id->get_string());
}

// Callers must test two layers: an error means the conversion or the call failed, while a success
// holding an empty optional means the reply had no readable id. The order is taken by value, so
// the coroutine frame keeps it alive across the suspension.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, place_limit_call(order, whole_contracts_of(*contracts)));
    if (!reply) co_return reply.error();
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    const auto contracts = order_contracts(session, close.symbol, close.quantity_text);
    if (!contracts) co_return contracts.error();
    co_return co_await send_call_accepted(
        session, close_position_call(close.symbol, close.is_long, whole_contracts_of(*contracts)));
}

// The symbol is a std::string by value because the builder takes a view of it and the caller's
// text may be gone once the coroutine resumes.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    co_return co_await send_call_accepted(session, set_leverage_call(symbol, leverage));
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    co_return co_await send_call_accepted(session, cancel_order_call(symbol, order_id));
}

}  // namespace dudovevo::htx
