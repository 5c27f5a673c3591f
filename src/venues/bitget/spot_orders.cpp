/*
 * Places, cancels, sells and lists Bitget spot orders. Small builders shape each SignedCall, and
 * the coroutines at the end pass it to a shared spot step together with the reader for its reply,
 * if one is needed. The connection id given to the listing travels down to each row, so an order
 * keeps track of the connection it was read through.
 */
#include "venues/bitget/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

namespace {

constexpr std::string_view kPlacePath = "/api/v2/spot/trade/place-order";

// The body is turned into text here, once for every POST in these spot calls, and the query stays
// empty.
SignedCall post(std::string_view path, const json::object& body) {
    return SignedCall{"POST", std::string(path), "", write_json_sorted(body)};
}

}  // namespace

// The size is the order's own quantity text; unlike the futures call, nothing is converted to
// contracts.
SignedCall spot_place_call(const LimitOrder& order) {
    return post(kPlacePath, {{"symbol", order.symbol},
                             {"side", lower_side(order.is_buy)},
                             {"orderType", "limit"},
                             {"force", "gtc"},
                             {"price", order.price_text},
                             {"size", order.quantity_text}});
}

// A market order does not rest in the book, so neither a price nor a "force" is sent. It shares
// the path of the limit order and is told apart by orderType alone.
SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    return post(kPlacePath,
                {{"symbol", symbol}, {"side", "sell"}, {"orderType", "market"}, {"size", quantity}});
}

SignedCall spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    return post("/api/v2/spot/trade/cancel-order", {{"orderId", order_id}, {"symbol", symbol}});
}

// No symbol is given, so the request is not narrowed to one pair.
SignedCall spot_open_orders_call() { return SignedCall{"GET", "/api/v2/spot/trade/unfilled-orders", "", ""}; }

std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    return named_id(json_text(json_member(payload, "orderId")));
}

std::optional<OrderRow> read_bitget_open_order(const json::value& row, std::uint32_t connection_id) {
    // Only limit orders become rows; an order of another type, or without a type, is left out of
    // the list.
    if (!text_is(json_member(row, "orderType"), "limit")) return std::nullopt;
    // The limit price; the average fill only when the venue leaves the limit out, so a partly filled
    // order still shows where it rests.
    const double limit = json_number(json_member(row, "price"));
    // For example, a price of 0 with a priceAvg of 1.25 gives 1.25, while a price of 1.2 is kept
    // whatever the average is.
    const double price = limit > 0 ? limit : json_number(json_member(row, "priceAvg"));
    // The row carries what is still open, not the ordered size: size 10 with baseVolume 4 leaves
    // 6.
    return new_order_row(connection_id, json_text(json_member(row, "orderId")),
                         json_text(json_member(row, "symbol")), text_is(json_member(row, "side"), "buy"),
                         price,
                         json_number(json_member(row, "size")) - json_number(json_member(row, "baseVolume")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    // The shared reader passes only the row, so the lambda carries the connection id along.
    return read_order_rows(&payload, [connection_id](const json::value& row) {
        return read_bitget_open_order(row, connection_id);
    });
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The reply reader is handed over with the call, so the shared step can take the order id from
    // the payload.
    co_return co_await place_spot_call(session, pairs, order.symbol, spot_place_call(order),
                                       read_spot_place_reply);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    // Success here means the call was accepted; no order id or filled quantity comes back.
    co_return co_await send_spot_call_for_success(session, spot_market_sell_call(symbol, quantity_text));
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id) {
    co_return co_await send_spot_call_for_success(session, spot_cancel_call(symbol, order_id));
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    co_return co_await list_spot_call(session, spot_open_orders_call(), read_spot_open_orders, connection_id);
}

}  // namespace dudovevo::bitget
