/*
 * Sends one place, close, leverage or cancel request through whichever client a connection holds.
 * Each public function switches on the client's kind: the Binance and Bybit branches build a
 * SignedCall, send it and read the reply, the generic branch hands over to the venue dispatch, and
 * the spot branch does the same switch again on the inner client, except for leverage, where it
 * sends nothing. Failures travel back as Result errors from the step that found them. Clients,
 * orders and strings are taken by value, so the coroutine frame owns them while a request is
 * suspended.
 */
#include "trading/order_requests.hpp"

#include <utility>

#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "sessions/spot_orders.hpp"
#include "venues/binance/orders.hpp"
#include "venues/bybit/orders.hpp"
#include "venues/bybit/reply.hpp"
#include "venues/dispatch/cancel_order.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/dispatch/set_leverage.hpp"
#include "venues/dispatch/unsupported.hpp"

namespace dudovevo {

// Every argument of a co_await below is a named local: g++ 12 may destroy temporaries of a co_await
// expression twice.

namespace {

using Kind = ConnectionClientKind;

// Binance's close, leverage and cancel need only the 2xx check of the signed request.
boost::asio::awaitable<Result<void>> binance_checked(std::shared_ptr<BinanceClient> client, SignedCall call) {
    // The body matters only as proof of success and is dropped; an error passes through unchanged.
    auto body = co_await binance_signed_request(*client, std::move(call.method), std::move(call.path),
                                                std::move(call.query));
    if (!body) co_return body.error();
    co_return Result<void>{};
}

// Bybit's close and cancel need only the retCode check.
boost::asio::awaitable<Result<void>> bybit_checked(std::shared_ptr<BybitClient> client, SignedCall call) {
    // There are two ways to fail here: the send gives no reply, or the reply is itself a refusal,
    // since Bybit can answer HTTP 200 with a nonzero retCode. Testing only the first would report
    // a refused close or cancel as done.
    auto reply = co_await bybit_send_call(*client, std::move(call));
    if (!reply) co_return reply.error();
    auto result = bybit::reply_result(reply->status, reply->body);
    if (!result) co_return result.error();
    co_return Result<void>{};
}

// Serves the Binance, Bybit and spot placement results, which need only have order_id and status
// members. It takes its argument by value so that both can be moved out.
template <class From>
PlaceOutcome outcome_of(From from) {
    return PlaceOutcome{std::move(from.order_id), std::move(from.status)};
}

// A spot connection signs through its inner client; the generic ones also need its pair caches.
boost::asio::awaitable<Result<PlaceOutcome>> spot_place(ConnectionClient client, LimitOrder order) {
    // The pointer is not checked: spot_place, spot_sell and spot_cancel may be called only for a
    // client of kind Spot, as the public functions do.
    const auto spot = client.spot();
    // A placeholder that lets the result be declared before the switch; each of the three cases
    // overwrites it.
    Result<SpotPlaced> placed = Error{""};
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            // The callee receives a plain reference, so this local shared_ptr keeps the client
            // alive until the await ends, even if the connection is dropped meanwhile. The other
            // branches hold their client in a local for the same reason.
            const auto binance = client.binance_client();
            placed = co_await binance_spot_place_limit_order(*binance, spot->pairs, std::move(order));
            break;
        }
        case SpotKind::BybitSpot: {
            const auto bybit = client.bybit_client();
            placed = co_await bybit_spot_place_limit_order(*bybit, spot->pairs, std::move(order));
            break;
        }
        case SpotKind::VenueSpot: {
            const auto venue = client.venue_client();
            placed = co_await spot_place_limit_order(*venue, spot->pairs, std::move(order));
            break;
        }
    }
    if (!placed) co_return placed.error();
    co_return outcome_of(std::move(*placed));
}

// Closing on spot means selling the given quantity of the symbol. close.is_long is not read, as a
// spot holding has no short side to buy back.
boost::asio::awaitable<Result<void>> spot_sell(ConnectionClient client, MarketClose close) {
    const auto spot = client.spot();
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            const auto binance = client.binance_client();
            co_return co_await binance_spot_market_sell(*binance, std::move(close.symbol),
                                                        std::move(close.quantity_text));
        }
        case SpotKind::BybitSpot: {
            const auto bybit = client.bybit_client();
            co_return co_await bybit_spot_market_sell(*bybit, std::move(close.symbol),
                                                      std::move(close.quantity_text));
        }
        case SpotKind::VenueSpot: {
            const auto venue = client.venue_client();
            co_return co_await spot_market_sell(*venue, spot->pairs, std::move(close.symbol),
                                                std::move(close.quantity_text));
        }
    }
    // Every named kind has returned by now, and client was never moved from in the cases, so its
    // venue can still be read for the error.
    co_return unsupported("продажа", client.venue());
}

// Needs the symbol as well as the order id in all three cases; only the generic client also uses
// the pair caches, which is why they are passed there alone.
boost::asio::awaitable<Result<void>> spot_cancel(ConnectionClient client, std::string symbol,
                                                 std::string order_id) {
    const auto spot = client.spot();
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            const auto binance = client.binance_client();
            co_return co_await binance_spot_cancel_order(*binance, std::move(symbol), std::move(order_id));
        }
        case SpotKind::BybitSpot: {
            const auto bybit = client.bybit_client();
            co_return co_await bybit_spot_cancel_order(*bybit, std::move(symbol), std::move(order_id));
        }
        case SpotKind::VenueSpot: {
            const auto venue = client.venue_client();
            co_return co_await spot_cancel_order(*venue, spot->pairs, std::move(symbol), std::move(order_id));
        }
    }
    co_return unsupported("отмена", client.venue());
}

}  // namespace

// For Binance and Bybit the venue's own reader turns status and body into an id and a status word,
// so a reply that arrived can still end as an error. The generic and spot branches get their
// results already read.
boost::asio::awaitable<Result<PlaceOutcome>> send_place_order(ConnectionClient client, LimitOrder order) {
    switch (client.kind()) {
        case Kind::Binance: {
            const auto binance = client.binance_client();
            // The call is built from order's fields while order is still intact in the frame; only
            // the generic and spot branches move the order onward.
            SignedCall call =
                binance::place_limit_call(order.symbol, order.is_buy, order.price_text, order.quantity_text);
            auto reply = co_await binance_send_call(*binance, std::move(call));
            if (!reply) co_return reply.error();
            auto placed = binance::read_place_reply(reply->status, reply->body);
            if (!placed) co_return placed.error();
            co_return outcome_of(std::move(*placed));
        }
        case Kind::Bybit: {
            const auto bybit = client.bybit_client();
            SignedCall call =
                bybit::place_limit_call(order.symbol, order.is_buy, order.price_text, order.quantity_text);
            auto reply = co_await bybit_send_call(*bybit, std::move(call));
            if (!reply) co_return reply.error();
            auto placed = bybit::read_place_reply(reply->status, reply->body);
            if (!placed) co_return placed.error();
            co_return outcome_of(std::move(*placed));
        }
        case Kind::Venue: {
            const auto venue = client.venue_client();
            auto id = co_await place_limit_order(*venue, std::move(order));
            if (!id) co_return id.error();
            // The dispatch gives back the id without a status word, so NEW is reported for each
            // placement it accepts.
            co_return PlaceOutcome{std::move(*id), "NEW"};
        }
        // Moving client is fine here because this branch returns at once; the fallback after the
        // switch reads client.venue() and must not follow a move.
        case Kind::Spot: co_return co_await spot_place(std::move(client), std::move(order));
    }
    co_return unsupported("размещение", client.venue());
}

// The Binance and Bybit builders take the position's side along with the quantity, and the reply
// is only checked for success. A result without an error means that the venue took the close
// request, and no fill price or order id comes back.
boost::asio::awaitable<Result<void>> send_close_position(ConnectionClient client, MarketClose close) {
    switch (client.kind()) {
        case Kind::Binance: {
            auto binance = client.binance_client();
            SignedCall call = binance::close_position_call(close.symbol, close.is_long, close.quantity_text);
            co_return co_await binance_checked(std::move(binance), std::move(call));
        }
        case Kind::Bybit: {
            auto bybit = client.bybit_client();
            SignedCall call = bybit::close_position_call(close.symbol, close.is_long, close.quantity_text);
            co_return co_await bybit_checked(std::move(bybit), std::move(call));
        }
        case Kind::Venue: {
            const auto venue = client.venue_client();
            co_return co_await close_position(*venue, std::move(close));
        }
        case Kind::Spot: co_return co_await spot_sell(std::move(client), std::move(close));
    }
    co_return unsupported("закрытие", client.venue());
}

// symbol is a by-value parameter so that it outlives the caller's string: the coroutine may first
// run, or resume, after the caller's expression has ended.
boost::asio::awaitable<Result<void>> send_set_leverage(ConnectionClient client, std::string symbol,
                                                       std::uint32_t leverage) {
    switch (client.kind()) {
        case Kind::Binance: {
            auto binance = client.binance_client();
            SignedCall call = binance::set_leverage_call(symbol, leverage);
            co_return co_await binance_checked(std::move(binance), std::move(call));
        }
        case Kind::Bybit: {
            const auto bybit = client.bybit_client();
            SignedCall call = bybit::set_leverage_call(symbol, leverage);
            auto reply = co_await bybit_send_call(*bybit, std::move(call));
            if (!reply) co_return reply.error();
            // Leverage has its own reader instead of going through bybit_checked. Setting 10 when
            // the symbol is already at 10 makes Bybit answer with a nonzero retCode, which the
            // plain check would return as an error although the wanted value is in force.
            co_return bybit::read_leverage_reply(reply->status, reply->body);
        }
        case Kind::Venue: {
            const auto venue = client.venue_client();
            co_return co_await set_leverage(*venue, std::move(symbol), leverage);
        }
        // A spot account trades without leverage.
        case Kind::Spot: co_return Result<void>{};
    }
    co_return Result<void>{};
}

// Success means that the venue accepted the cancel request. An order that is already filled or
// gone is not treated specially here: whatever error the venue's reply gives goes back to the
// caller.
boost::asio::awaitable<Result<void>> send_cancel_order(ConnectionClient client, std::string symbol,
                                                       std::string order_id) {
    switch (client.kind()) {
        case Kind::Binance: {
            auto binance = client.binance_client();
            SignedCall call = binance::cancel_order_call(symbol, order_id);
            co_return co_await binance_checked(std::move(binance), std::move(call));
        }
        case Kind::Bybit: {
            auto bybit = client.bybit_client();
            SignedCall call = bybit::cancel_order_call(symbol, order_id);
            co_return co_await bybit_checked(std::move(bybit), std::move(call));
        }
        case Kind::Venue: {
            const auto venue = client.venue_client();
            // Both strings are moved because this is their last use; the Binance and Bybit
            // branches instead build their call from them first.
            co_return co_await cancel_order(*venue, std::move(symbol), std::move(order_id));
        }
        case Kind::Spot:
            co_return co_await spot_cancel(std::move(client), std::move(symbol), std::move(order_id));
    }
    co_return unsupported("отмена", client.venue());
}

}  // namespace dudovevo
