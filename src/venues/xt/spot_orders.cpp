/*
 * Builds, sends and reads XT's spot orders: limit orders, market sells, cancels and the open-order
 * list. The call builders are pure and the readers take only the payload, while the coroutines at
 * the end join the two through shared spot steps. Orders travel as JSON bodies, unlike the form
 * bodies of the futures side.
 */
#include "venues/xt/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/binance/spot_orders.hpp"
#include "venues/order_values.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::xt {

namespace json = boost::json;

namespace {

constexpr std::string_view kOrderPath = "/v4/order";

// Keys are written in sorted order, so the order in which the callers below list their fields does
// not affect the body.
SignedCall post(const json::object& body) {
    return SignedCall{"POST", std::string(kOrderPath), "", write_json_sorted(body)};
}

}  // namespace

SignedCall spot_place_call(const LimitOrder& order) {
    return post({{"symbol", order.symbol},
                 {"side", upper_side(order.is_buy)},
                 {"type", "LIMIT"},
                 {"timeInForce", "GTC"},
                 {"bizType", "SPOT"},
                 {"price", order.price_text},
                 {"quantity", order.quantity_text}});
}

// A market order names no price, and IOC means that whatever cannot fill at once is dropped rather
// than left resting.
SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    return post({{"symbol", symbol},
                 {"side", "SELL"},
                 {"type", "MARKET"},
                 {"timeInForce", "IOC"},
                 {"bizType", "SPOT"},
                 {"quantity", quantity}});
}

Result<SignedCall> spot_cancel_call(std::string_view order_id) {
    // The id becomes part of the URL path, so a value that is not plain is turned away before the
    // call exists.
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"DELETE", std::string(kOrderPath) + "/" + std::string(order_id), "", ""};
}

SignedCall spot_open_orders_call() { return SignedCall{"GET", "/v4/open-order", "bizType=SPOT", ""}; }

std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    return named_id(json_text(json_member(payload, "orderId")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    return read_order_rows(&payload, [connection_id](const json::value& row) {
        // The rows go through the Binance reader, so a change to that reader changes this list
        // too. The connection id is captured because the rows are read one at a time without it.
        return binance::read_binance_open_order(row, connection_id);
    });
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The reader is passed along with the call, so the order id is taken from the payload of the
    // same reply.
    co_return co_await place_spot_call(session, pairs, order.symbol, spot_place_call(order),
                                       read_spot_place_reply);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    co_return co_await send_spot_call_for_success(session, spot_market_sell_call(symbol, quantity_text));
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string,
                                                       std::string order_id) {
    // spot_cancel_call may hold an error instead of a call; the Result is handed over whole, so a
    // bad id comes back through the same path as a failed request.
    co_return co_await send_spot_call_for_success(session, spot_cancel_call(order_id));
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    co_return co_await list_spot_call(session, spot_open_orders_call(), read_spot_open_orders, connection_id);
}

}  // namespace dudovevo::xt
