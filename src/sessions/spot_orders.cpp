/*
 * Places, sells, cancels and lists spot orders on Binance and Bybit. Each function has a venue
 * builder make a SignedCall, sends it through that venue's helper and hands the JSON reply to a
 * venue reader, or drops it when only success matters. Errors return at the step where they arise,
 * so a reader sees only replies that passed the signed request. The functions keep no state;
 * placements alone write to the shared pair cache.
 */
#include "sessions/spot_orders.hpp"

#include <utility>

#include "sessions/key_check.hpp"
#include "venues/binance/spot_orders.hpp"
#include "venues/bybit/spot_orders.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// Only method, path and query are passed on, so a Binance call has to carry its parameters in the
// query, even for a POST. A body set on the call would not be sent.
boost::asio::awaitable<Result<json::value>> send_binance(BinanceClient& client, SignedCall call) {
    co_return co_await binance_signed_json(client, std::move(call.method), std::move(call.path),
                                           std::move(call.query));
}

// A POST carries its JSON body, a GET its query.
boost::asio::awaitable<Result<json::value>> send_bybit(BybitClient& client, SignedCall call) {
    // Read before the call is taken apart below. Only the chosen one of body and query is moved,
    // and the flag also tells the request which kind it is.
    const bool post = call.method == "POST";
    co_return co_await bybit_signed_request(client, std::move(call.path),
                                            post ? std::move(call.body) : std::move(call.query), post);
}

}  // namespace

boost::asio::awaitable<Result<SpotPlaced>> binance_spot_place_limit_order(BinanceClient& client,
                                                                          SpotPairCache& pairs,
                                                                          LimitOrder order) {
    // Noted before the order is built or sent, so the symbol stays in the cache even when the
    // order is then refused.
    pairs.note_spot_symbol(order.symbol);
    auto call = binance::spot_place_call(order);
    // The Binance builders can refuse an order. That error returns here and nothing goes to the
    // venue.
    if (!call) co_return call.error();
    auto reply = co_await send_binance(client, std::move(*call));
    if (!reply) co_return reply.error();
    co_return binance::read_spot_place_reply(*reply);
}

// The quantity is passed as text, so no number conversion happens here. The reply's content is
// dropped: success means the venue took the request, and no fill is reported.
boost::asio::awaitable<Result<void>> binance_spot_market_sell(BinanceClient& client, std::string symbol,
                                                              std::string quantity_text) {
    auto call = binance::spot_market_sell_call(symbol, quantity_text);
    if (!call) co_return call.error();
    auto reply = co_await send_binance(client, std::move(*call));
    if (!reply) co_return reply.error();
    co_return Result<void>{};
}

// Success means that the cancel request was accepted; the reply is not read for the order's final
// state.
boost::asio::awaitable<Result<void>> binance_spot_cancel_order(BinanceClient& client, std::string symbol,
                                                               std::string order_id) {
    auto call = binance::spot_cancel_call(symbol, order_id);
    if (!call) co_return call.error();
    auto reply = co_await send_binance(client, std::move(*call));
    if (!reply) co_return reply.error();
    co_return Result<void>{};
}

// The connection id is not part of the request. It goes only to the reader, along with the reply.
boost::asio::awaitable<Result<OpenOrderList>> binance_spot_open_orders(BinanceClient& client,
                                                                       std::uint32_t connection_id) {
    auto reply = co_await send_binance(client, binance::spot_open_orders_call());
    if (!reply) co_return reply.error();
    co_return binance::read_spot_open_orders(*reply, connection_id);
}

// The Bybit builders return a plain call with no error of their own, so a failure comes from the
// request or from reading its reply.
boost::asio::awaitable<Result<SpotPlaced>> bybit_spot_place_limit_order(BybitClient& client,
                                                                        SpotPairCache& pairs,
                                                                        LimitOrder order) {
    pairs.note_spot_symbol(order.symbol);
    auto result = co_await send_bybit(client, bybit::spot_place_call(order));
    if (!result) co_return result.error();
    co_return bybit::read_spot_place_reply(*result);
}

// A POST or GET is chosen in send_bybit from the call's method, so this function need not know
// where the builder put the parameters.
boost::asio::awaitable<Result<void>> bybit_spot_market_sell(BybitClient& client, std::string symbol,
                                                            std::string quantity_text) {
    auto result = co_await send_bybit(client, bybit::spot_market_sell_call(symbol, quantity_text));
    if (!result) co_return result.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> bybit_spot_cancel_order(BybitClient& client, std::string symbol,
                                                             std::string order_id) {
    auto result = co_await send_bybit(client, bybit::spot_cancel_call(symbol, order_id));
    if (!result) co_return result.error();
    co_return Result<void>{};
}

// Takes the same path as the Binance list and returns the same type, so a caller can treat both
// venues' orders alike.
boost::asio::awaitable<Result<OpenOrderList>> bybit_spot_open_orders(BybitClient& client,
                                                                     std::uint32_t connection_id) {
    auto result = co_await send_bybit(client, bybit::spot_open_orders_call());
    if (!result) co_return result.error();
    co_return bybit::read_spot_open_orders(*result, connection_id);
}

}  // namespace dudovevo
