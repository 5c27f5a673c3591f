/*
 * Places and cancels limit orders, closes positions and sets leverage on Blofin. Small pure
 * functions build the signed POST calls, and the coroutines below send them through the session.
 * Placing differs from the rest: it first converts the quantity to contracts and then reads the
 * order id from the reply, while the others only report whether the call was accepted.
 */
#include "venues/blofin/orders.hpp"

#include <boost/json/object.hpp>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"

namespace dudovevo::blofin {

namespace json = boost::json;

namespace {

// The body is serialized once here, and the query stays empty because every parameter travels in
// the JSON.
SignedCall post(std::string path, const json::object& body) {
    return SignedCall{"POST", std::move(path), "", write_json_sorted(body)};
}

}  // namespace

// The size is a count of contracts as text, not coins; place_limit_order does the conversion
// first.
SignedCall limit_order_call(const LimitOrder& order, std::string_view contracts) {
    return post("/api/v1/trade/order", {{"instId", order.symbol},
                                        {"marginMode", "cross"},
                                        {"positionSide", "net"},
                                        {"side", order.is_buy ? "buy" : "sell"},
                                        {"orderType", "limit"},
                                        {"price", order.price_text},
                                        {"size", contracts}});
}

// Names no side or size, only the symbol with the same cross margin and net side that
// limit_order_call uses. If those modes change, change them in both.
SignedCall close_position_call(std::string_view symbol) {
    return post("/api/v1/trade/close-position",
                {{"instId", symbol}, {"marginMode", "cross"}, {"positionSide", "net"}});
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    // Leverage goes out as text, so 10 is sent as "10".
    return post("/api/v1/account/set-leverage",
                {{"instId", symbol}, {"leverage", std::to_string(leverage)}, {"marginMode", "cross"}});
}

SignedCall cancel_order_call(std::string_view order_id) {
    return post("/api/v1/trade/cancel-order", {{"orderId", order_id}});
}

std::optional<std::string> limit_order_id(const json::value& payload) {
    // The front element may be read only once the array is known to be non-empty.
    if (!payload.is_array() || payload.get_array().empty()) return std::nullopt;
    return order_id_string(json_member(&payload.get_array().front(), "orderId"));
}

// The order is taken by value because an asio awaitable starts only when awaited, so a reference
// could dangle by then. The session is a reference and must outlive the call.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    // A failed conversion ends here, before anything is sent.
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, limit_order_call(order, *contracts));
    if (!reply) co_return reply.error();
    // An empty optional is still a success: the call went through, but its reply held no readable
    // id. Callers must tell that apart from an error.
    co_return limit_order_id(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    co_return co_await send_call_accepted(session, close_position_call(close.symbol));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    co_return co_await send_call_accepted(session, set_leverage_call(symbol, leverage));
}

// The venue finds the order by its id alone.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  std::string order_id) {
    co_return co_await send_call_accepted(session, cancel_order_call(order_id));
}

}  // namespace dudovevo::blofin
