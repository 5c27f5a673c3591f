/*
 * Builds, sends and reads BingX's spot orders: limit orders, market sells, cancels and the list of
 * open orders. The call builders return an error when plain_value refuses a symbol or order id.
 * Unlike the swap coroutines, the ones here do not test that result themselves but hand it, error
 * or not, to the shared spot senders together with the session.
 */
#include "venues/bingx/spot_orders.hpp"

#include <utility>

#include "core/json.hpp"
#include "venues/binance/spot_orders.hpp"
#include "venues/order_values.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::bingx {

namespace json = boost::json;

namespace {

// Limit orders and market sells share this path; the "type" in the query tells them apart.
constexpr std::string_view kOrderPath = "/openApi/spot/v1/trade/order";

}  // namespace

Result<SignedCall> spot_place_call(const LimitOrder& order) {
    // The checked value only decides whether to go on; the query is written from order.symbol.
    auto symbol = plain_value(order.symbol);
    if (!symbol) return symbol.error();
    return SignedCall{"POST", std::string(kOrderPath),
                      "symbol=" + order.symbol + "&side=" + upper_side(order.is_buy) +
                          "&type=LIMIT&quantity=" + order.quantity_text + "&price=" + order.price_text +
                          "&timeInForce=GTC",
                      ""};
}

Result<SignedCall> spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    // A market order carries no price and no timeInForce, since it trades at once against the
    // resting orders.
    return SignedCall{
        "POST", std::string(kOrderPath),
        "symbol=" + std::string(symbol) + "&side=SELL&type=MARKET&quantity=" + std::string(quantity), ""};
}

Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    auto id = plain_value(order_id);
    if (!id) return id.error();
    // Spot cancels are a POST to a path of their own, whereas the swap cancel is a DELETE on the
    // order path.
    return SignedCall{"POST", "/openApi/spot/v1/trade/cancel",
                      "symbol=" + std::string(symbol) + "&orderId=" + std::string(order_id), ""};
}

SignedCall spot_open_orders_call() { return SignedCall{"GET", "/openApi/spot/v1/trade/openOrders", "", ""}; }

std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    if (!payload.is_object()) return std::nullopt;
    // The id sits at the top level of the payload, not inside an "order" object as in the swap
    // reply.
    return named_id(json_text(json_member(payload, "orderId")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    return read_order_rows(json_member(payload, "orders"), [connection_id](const json::value& row) {
        // The Binance reader is reused for the row, so a change to it also changes what is read
        // here.
        return binance::read_binance_open_order(row, connection_id);
    });
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // `order` is the coroutine's own copy, so its symbol stays valid while the call is pending;
    // `session` and `pairs` are references and must outlive it.
    co_return co_await place_spot_call(session, pairs, order.symbol, spot_place_call(order),
                                       read_spot_place_reply);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    // The builder copies both strings into the query before the send begins, so the call does not
    // depend on views into them.
    co_return co_await send_spot_call_for_success(session, spot_market_sell_call(symbol, quantity_text));
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id) {
    co_return co_await send_spot_call_for_success(session, spot_cancel_call(symbol, order_id));
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    // The request names no symbol, so the listing is not narrowed to one pair.
    co_return co_await list_spot_call(session, spot_open_orders_call(), read_spot_open_orders, connection_id);
}

}  // namespace dudovevo::bingx
