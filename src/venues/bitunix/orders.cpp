/*
 * Builds Bitunix's futures trading calls and sends them through a VenueSession. Opening an order
 * goes from quantity to contracts, then to the request and the returned id. Closing works
 * differently: it needs the position id that an earlier read of the open positions left in the
 * session's caches.
 */
#include "venues/bitunix/orders.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_steps.hpp"

namespace dudovevo::bitunix {

namespace json = boost::json;

namespace {

// The path is taken by value and moved into the call, and the JSON body becomes text here for all
// the POST calls below.
SignedCall post(std::string path, const json::object& body) {
    return SignedCall{"POST", std::move(path), "", write_json_sorted(body)};
}

}  // namespace

// The quantity must already be in contracts; order.quantity_text is not read here.
SignedCall limit_order_call(const LimitOrder& order, std::string_view contracts) {
    return post("/api/v1/futures/trade/place_order", {{"symbol", order.symbol},
                                                      {"side", order.is_buy ? "BUY" : "SELL"},
                                                      {"price", order.price_text},
                                                      {"qty", contracts},
                                                      {"orderType", "LIMIT"},
                                                      {"effect", "GTC"}});
}

// The position id alone names what to close, so no symbol, side or size is sent.
SignedCall close_position_call(std::string_view position_id) {
    return post("/api/v1/futures/trade/flash_close_position", {{"positionId", position_id}});
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    // The leverage goes out as a JSON number, not as text.
    return post("/api/v1/futures/account/change_leverage",
                {{"leverage", leverage}, {"marginCoin", "USDT"}, {"symbol", symbol}});
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    // The endpoint takes a list, so a single id is wrapped in one: "42" becomes
    // [{"orderId":"42"}].
    return post("/api/v1/futures/trade/cancel_orders",
                {{"orderList", json::array{json::object{{"orderId", order_id}}}}, {"symbol", symbol}});
}

std::optional<std::string> limit_order_id(const json::value& payload) {
    return order_id_text(json_member(&payload, "orderId"));
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    // Returning here keeps an order whose quantity could not be converted from being sent.
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, limit_order_call(order, *contracts));
    if (!reply) co_return reply.error();
    // An empty optional at this point means the order went through but its id could not be read.
    co_return limit_order_id(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    const auto position_id = session.caches().position_id(close.symbol);
    // Without a cached id there is nothing to name in the request, so the close ends with an error
    // and sends nothing. Loading the positions first fills the cache.
    if (!position_id) co_return Error{position_not_loaded_error()};
    co_return co_await send_call_accepted(session, close_position_call(*position_id));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    co_return co_await send_call_accepted(session, set_leverage_call(symbol, leverage));
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    co_return co_await send_call_accepted(session, cancel_order_call(symbol, order_id));
}

}  // namespace dudovevo::bitunix
