/*
 * Places and cancels limit orders, closes positions and sets leverage on the futures venue. Each
 * operation has a plain function that builds the request and a coroutine that sends it. Placing
 * has two steps more: the quantity is turned into contracts before sending, and the order id is
 * read from the reply afterwards. Orders, closing and leverage all name cross margin and must keep
 * doing so together, or they would address different positions.
 */
#include "venues/okx/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

// The size comes from `contracts`, not from the order's own quantity. At a contract size of 0.01 a
// quantity of 0.05 is 5 contracts, so sending the quantity text would order a wrong amount.
SignedCall place_limit_call(const LimitOrder& order, std::string_view contracts) {
    return post_json_call("/api/v5/trade/order", {{"instId", order.symbol},
                                                  {"tdMode", "cross"},
                                                  {"side", order.is_buy ? "buy" : "sell"},
                                                  {"ordType", "limit"},
                                                  {"px", order.price_text},
                                                  {"sz", contracts}});
}

// The request carries no size; it names the position by instrument and margin mode.
SignedCall close_position_call(std::string_view symbol) {
    return post_json_call("/api/v5/trade/close-position", {{"instId", symbol}, {"mgnMode", "cross"}});
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    return post_json_call("/api/v5/account/set-leverage",
                          {{"instId", symbol}, {"lever", std::to_string(leverage)}, {"mgnMode", "cross"}});
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    return post_json_call("/api/v5/trade/cancel-order", {{"instId", symbol}, {"ordId", order_id}});
}

// One order is sent per request, so the first element is the one that matters. An empty list or an
// id that is not text gives none.
std::optional<std::string> read_place_reply(const json::value& payload) {
    const auto* list = payload.if_array();
    if (list == nullptr || list->empty()) return std::nullopt;
    const auto* id = json_member(list->front(), "ordId");
    if (id == nullptr || !id->is_string()) return std::nullopt;
    return std::string(id->get_string());
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // A quantity that cannot be converted ends the call here, before anything reaches the venue.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, place_limit_call(order, *contracts));
    if (!reply) co_return reply.error();
    // A reply without a readable id still counts as success with an empty value, because the venue
    // has accepted the order by then.
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    co_return co_await send_call_accepted(session, close_position_call(close.symbol));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    co_return co_await send_call_accepted(session, set_leverage_call(symbol, leverage));
}

// The texts are taken by value so that they live on while the coroutine waits; the session is a
// reference and must outlive the call.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    co_return co_await send_call_accepted(session, cancel_order_call(symbol, order_id));
}

}  // namespace dudovevo::okx
