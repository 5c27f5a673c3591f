/*
 * Places and cancels limit orders, closes positions and sets leverage on BingX's perpetual swaps.
 * The functions ending in _call only build the request and fail when plain_value refuses a symbol
 * or an order id. The coroutines build the call first and return its error before anything is
 * sent. Placing also converts the quantity to contracts beforehand and reads the order id
 * afterwards, while the other three just pass on whether the call was accepted.
 */
#include "venues/bingx/orders.hpp"

#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::bingx {

namespace json = boost::json;

Result<SignedCall> place_limit_call(const LimitOrder& order, std::string_view contracts) {
    const auto symbol = plain_value(order.symbol);
    if (!symbol) return symbol.error();
    // BOTH is the position side of one-way mode. Price and quantity go in as ready text, so no
    // digits are lost to number formatting: a buy may read
    // symbol=BTC-USDT&side=BUY&positionSide=BOTH&type=LIMIT&price=65000&quantity=0.01&timeInForce=GTC.
    return SignedCall{"POST", "/openApi/swap/v2/trade/order",
                      "symbol=" + std::string(*symbol) + "&side=" + (order.is_buy ? "BUY" : "SELL") +
                          "&positionSide=BOTH&type=LIMIT&price=" + order.price_text +
                          "&quantity=" + std::string(contracts) + "&timeInForce=GTC",
                      ""};
}

Result<SignedCall> close_position_call(std::string_view symbol) {
    const auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    // No side or quantity is sent, so the caller need not know the size of the position.
    return SignedCall{"POST", "/openApi/swap/v2/trade/closeAllPositions", "symbol=" + std::string(*plain),
                      ""};
}

Result<SignedCall> set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    const auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    // The leverage is an unsigned integer written out as digits, so unlike the symbol it needs no
    // text check.
    return SignedCall{"POST", "/openApi/swap/v2/trade/leverage",
                      "symbol=" + std::string(*plain) + "&side=BOTH&leverage=" + std::to_string(leverage),
                      ""};
}

Result<SignedCall> cancel_order_call(std::string_view symbol, std::string_view order_id) {
    // The symbol is checked first, so its error is the one returned when both values are refused.
    const auto plain_symbol = plain_value(symbol);
    if (!plain_symbol) return plain_symbol.error();
    const auto plain_id = plain_value(order_id);
    if (!plain_id) return plain_id.error();
    return SignedCall{"DELETE", "/openApi/swap/v2/trade/order",
                      "symbol=" + std::string(*plain_symbol) + "&orderId=" + std::string(*plain_id), ""};
}

std::optional<std::string> read_place_reply(const json::value& payload) {
    std::string id = json_text(json_member(json_member(payload, "order"), "orderId"));
    if (id.empty()) return std::nullopt;
    return id;
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The conversion comes first because the venue is sent contracts, not the order's own quantity
    // text; a failure here ends the order unsent.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto call = place_limit_call(order, *contracts);
    if (!call) co_return call.error();
    auto reply = co_await send_call(session, std::move(*call));
    if (!reply) co_return reply.error();
    // A reply without an id is still a success, holding no id; the errors above are the failures.
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    auto call = close_position_call(close.symbol);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    auto call = set_leverage_call(symbol, leverage);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

// The strings are taken by value so that the coroutine owns them while suspended; the session is a
// reference and must outlive the call.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    auto call = cancel_order_call(symbol, order_id);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

}  // namespace dudovevo::bingx
