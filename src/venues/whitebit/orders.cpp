/*
 * Places, closes and cancels collateral orders and sets leverage. Plain builders make the request,
 * and the coroutines validate the text input first, send the call through the session and pass on
 * the first error they meet. Coroutine arguments other than the session are taken by value, so
 * they live in the coroutine frame while a reply is awaited.
 */
#include "venues/whitebit/orders.hpp"

#include <boost/json/object.hpp>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::whitebit {

namespace json = boost::json;

namespace {

// Every builder here goes through this, so bodies are written with sorted keys whatever order the
// fields are listed in.
SignedCall post(std::string path, const json::object& body) {
    return SignedCall{"POST", std::move(path), "", write_json_sorted(body)};
}

}  // namespace

// The amount is the caller's converted contract text, not the quantity held in the order.
SignedCall limit_order_call(const LimitOrder& order, std::string_view contracts) {
    return post("/api/v4/order/collateral/limit", {{"market", order.symbol},
                                                   {"side", order.is_buy ? "buy" : "sell"},
                                                   {"amount", contracts},
                                                   {"price", order.price_text}});
}

// Closing takes the opposite side: a long is closed with a sell and a short with a buy.
SignedCall close_position_call(const MarketClose& close) {
    return post("/api/v4/order/collateral/market", {{"amount", close.quantity_text},
                                                    {"market", close.symbol},
                                                    {"side", close.is_long ? "sell" : "buy"}});
}

SignedCall set_leverage_call(std::uint32_t leverage) {
    return post("/api/v4/collateral-account/leverage", {{"leverage", leverage}});
}

SignedCall cancel_order_call(std::string_view symbol, std::uint64_t order_id) {
    return post("/api/v4/order/cancel", {{"market", symbol}, {"orderId", order_id}});
}

// The result is optional, so a caller must handle an accepted order whose id could not be read.
std::optional<std::string> limit_order_id(const json::value& payload) {
    return order_id_text(json_member(&payload, "orderId"));
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The conversion runs before sending; if it fails, no order reaches the venue.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, limit_order_call(order, *contracts));
    if (!reply) co_return reply.error();
    co_return limit_order_id(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    // The quantity text goes out as it is, so it is checked here.
    if (auto amount = order_amount(close.quantity_text); !amount) co_return amount.error();
    co_return co_await send_call_accepted(session, close_position_call(close));
}

// The symbol is accepted but unused, since the setting covers the whole account: changing it for
// one market changes it for the others too.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  std::uint32_t leverage) {
    co_return co_await send_call_accepted(session, set_leverage_call(leverage));
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    // The id arrives as text but goes into the body as a number, so text that is not an integer
    // ends the call before sending.
    const auto id = integer_order_id(order_id);
    if (!id) co_return id.error();
    co_return co_await send_call_accepted(session, cancel_order_call(symbol, *id));
}

}  // namespace dudovevo::whitebit
