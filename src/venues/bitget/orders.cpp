/*
 * Builds the trading calls of Bitget's USDT futures and sends them through a VenueSession. The
 * functions ending in _call only shape a request and never touch the session; the coroutines below
 * them do the sending. Placing an order converts the quantity, sends the call and reads the order
 * id, while closing, cancelling and setting leverage only report success or an error.
 */
#include "venues/bitget/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

namespace {

// All four calls below send this product type, so they address the same market.
constexpr std::string_view kProduct = "USDT-FUTURES";

}  // namespace

// The size comes from contracts, not from order.quantity_text, so the caller must convert first.
// The price goes out as the order's own text and is not rounded through a double on the way.
SignedCall place_limit_call(const LimitOrder& order, std::string_view contracts) {
    return post_json_call("/api/v2/mix/order/place-order", {{"symbol", order.symbol},
                                                            {"productType", kProduct},
                                                            {"marginMode", "crossed"},
                                                            {"marginCoin", "USDT"},
                                                            {"size", contracts},
                                                            {"price", order.price_text},
                                                            {"side", order.is_buy ? "buy" : "sell"},
                                                            {"orderType", "limit"},
                                                            {"force", "gtc"}});
}

// There is no side or size to pass, so this call cannot express a partial close.
SignedCall close_position_call(std::string_view symbol) {
    return post_json_call("/api/v2/mix/order/close-positions",
                          {{"productType", kProduct}, {"symbol", symbol}});
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    // The leverage travels as JSON text: 20 is sent as "20".
    return post_json_call("/api/v2/mix/account/set-leverage", {{"leverage", std::to_string(leverage)},
                                                               {"marginCoin", "USDT"},
                                                               {"productType", kProduct},
                                                               {"symbol", symbol}});
}

SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id) {
    return post_json_call("/api/v2/mix/order/cancel-order",
                          {{"orderId", order_id}, {"productType", kProduct}, {"symbol", symbol}});
}

std::optional<std::string> read_place_reply(const json::value& payload) {
    const auto* id = json_member(payload, "orderId");
    // The null test has to come before the type test, which dereferences the pointer. A missing or
    // non-text id gives an empty optional rather than an error.
    if (id == nullptr || !id->is_string()) return std::nullopt;
    return std::string(id->get_string());
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The conversion runs before the order is sent, so a quantity that cannot be expressed in
    // contracts ends here with no order placed.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, place_limit_call(order, *contracts));
    if (!reply) co_return reply.error();
    // By now the send has succeeded, so an empty optional means an order without a readable id,
    // not a failed one. Callers must keep the two apart, or they could place the same order twice.
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    // Of the MarketClose only the symbol is used.
    co_return co_await send_call_accepted(session, close_position_call(close.symbol));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    co_return co_await send_call_accepted(session, set_leverage_call(symbol, leverage));
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    co_return co_await send_call_accepted(session, cancel_order_call(symbol, order_id));
}

}  // namespace dudovevo::bitget
