/*
 * Places, cancels and lists limit orders on the spot venue and sells at market. Functions without
 * a session build requests or read payloads; the coroutines join them and leave the sending to the
 * shared spot steps. Quantities are in coins throughout, so unlike the futures orders nothing is
 * converted to contracts.
 */
#include "venues/okx/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

namespace {

constexpr std::string_view kOrderPath = "/api/v5/trade/order";

// The body is turned into text here, once, and the query stays empty because a POST carries its
// values in the body.
SignedCall post(std::string_view path, const json::object& body) {
    return SignedCall{"POST", std::string(path), "", write_json_sorted(body)};
}

}  // namespace

// "cash" trades the coins held, without margin. Price and quantity go out as the texts given, so
// they must already fit the venue's steps.
SignedCall spot_place_call(const LimitOrder& order) {
    return post(kOrderPath, {{"instId", order.symbol},
                             {"tdMode", "cash"},
                             {"side", lower_side(order.is_buy)},
                             {"ordType", "limit"},
                             {"px", order.price_text},
                             {"sz", order.quantity_text}});
}

// A market order has no price. "tgtCcy" states that the size is in the base coin: a quantity of
// 0.5 sells half a coin, not half a USDT worth.
SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    return post(kOrderPath, {{"instId", symbol},
                             {"tdMode", "cash"},
                             {"side", "sell"},
                             {"ordType", "market"},
                             {"sz", quantity},
                             {"tgtCcy", "base_ccy"}});
}

SignedCall spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    return post("/api/v5/trade/cancel-order", {{"instId", symbol}, {"ordId", order_id}});
}

SignedCall spot_open_orders_call() {
    return SignedCall{"GET", "/api/v5/trade/orders-pending", "instType=SPOT", ""};
}

// A payload that is no list, or an empty one, gives no id; otherwise the first element belongs to
// the single order sent.
std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    if (!payload.is_array() || payload.get_array().empty()) return std::nullopt;
    return named_id(json_text(json_member(payload.get_array().front(), "ordId")));
}

// The venue lists other order types among the pending ones. They give no row, so a caller sees
// limit orders alone.
std::optional<OrderRow> read_okx_open_order(const json::value& row, std::uint32_t connection_id) {
    if (!text_is(json_member(row, "ordType"), "limit")) return std::nullopt;
    // The amount is what is still unfilled: 2.5 ordered with 1 filled gives 1.5, with no contract
    // size involved.
    return new_order_row(connection_id, json_text(json_member(row, "ordId")),
                         json_text(json_member(row, "instId")), text_is(json_member(row, "side"), "buy"),
                         json_number(json_member(row, "px")),
                         json_number(json_member(row, "sz")) - json_number(json_member(row, "accFillSz")));
}

// The connection id is the same for the whole list and is stamped on each row, which tells apart
// the orders of several connections.
Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    return read_order_rows(&payload, [connection_id](const json::value& row) {
        return read_okx_open_order(row, connection_id);
    });
}

// The request is built from the order before the wait begins. The session and the pair cache are
// references and must live until the coroutine ends.
boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    co_return co_await place_spot_call(session, pairs, order.symbol, spot_place_call(order),
                                       read_spot_place_reply);
}

// The result says only whether the venue accepted the sale; it carries no order id, price or
// filled amount.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    co_return co_await send_spot_call_for_success(session, spot_market_sell_call(symbol, quantity_text));
}

// The id alone is not enough for a cancel: the symbol must be the instrument the order was placed
// on.
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id) {
    co_return co_await send_spot_call_for_success(session, spot_cancel_call(symbol, order_id));
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    co_return co_await list_spot_call(session, spot_open_orders_call(), read_spot_open_orders, connection_id);
}

}  // namespace dudovevo::okx
