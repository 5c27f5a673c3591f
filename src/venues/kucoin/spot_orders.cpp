/*
 * Places, sells, cancels and lists KuCoin spot orders. Small functions build each SignedCall and
 * read each reply without a session; the coroutines at the end join them to the shared spot order
 * steps, which do the sending. Unlike the futures orders, sizes stay in base units as text and
 * need no conversion to contracts.
 */
#include "venues/kucoin/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_values.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

namespace {

constexpr std::string_view kOrdersPath = "/api/v1/orders";

// The text written here is the request body, and the signature covers the body, so it is built
// once and passed on as it is.
SignedCall post(const json::object& body) {
    return SignedCall{"POST", std::string(kOrdersPath), "", write_json_sorted(body)};
}

}  // namespace

// Price and quantity are sent as the order's own text, which keeps their exact decimals.
SignedCall spot_place_call(const LimitOrder& order, std::int64_t now_ms) {
    return post({{"clientOid", std::to_string(now_ms)},
                 {"side", lower_side(order.is_buy)},
                 {"symbol", order.symbol},
                 {"type", "limit"},
                 {"price", order.price_text},
                 {"size", order.quantity_text}});
}

// For a market order "size" is the base quantity to sell, so no price is given.
SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity, std::int64_t now_ms) {
    return post({{"clientOid", std::to_string(now_ms)},
                 {"side", "sell"},
                 {"symbol", symbol},
                 {"type", "market"},
                 {"size", quantity}});
}

Result<SignedCall> spot_cancel_call(std::string_view order_id) {
    // Only the check matters here: the id is placed in the path, so one that plain_value refuses
    // yields an error in place of a call.
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"DELETE", std::string(kOrdersPath) + "/" + std::string(order_id), "", ""};
}

// One request covers all symbols, because the query filters by status and trade type and names no
// pair.
SignedCall spot_open_orders_call() {
    return SignedCall{"GET", std::string(kOrdersPath), "status=active&tradeType=TRADE", ""};
}

std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    return named_id(json_text(json_member(payload, "orderId")));
}

std::optional<OrderRow> read_kucoin_open_order(const json::value& row, std::uint32_t connection_id) {
    // Rows of another type, such as market orders, are left out of the list.
    if (!text_is(json_member(row, "type"), "limit")) return std::nullopt;
    // The row shows what is still open: a size of 10 with a "dealSize" of 4 gives 6.
    return new_order_row(connection_id, json_text(json_member(row, "id")),
                         json_text(json_member(row, "symbol")), text_is(json_member(row, "side"), "buy"),
                         json_number(json_member(row, "price")),
                         json_number(json_member(row, "size")) - json_number(json_member(row, "dealSize")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    // The connection id is captured by value and stamped on each row, so the rows can be traced
    // back to their account connection.
    return read_order_rows(json_member(payload, "items"), [connection_id](const json::value& row) {
        return read_kucoin_open_order(row, connection_id);
    });
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The call is built with the session's local time, which becomes the client order id;
    // read_spot_place_reply is handed over to pick the order id from the reply.
    co_return co_await place_spot_call(session, pairs, order.symbol,
                                       spot_place_call(order, session.local_now_ms()), read_spot_place_reply);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    co_return co_await send_spot_call_for_success(
        session, spot_market_sell_call(symbol, quantity_text, session.local_now_ms()));
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string,
                                                       std::string order_id) {
    // The call is passed on still wrapped in its Result, so a refused order id reaches the sending
    // step as an error. The symbol is not needed and has no name.
    co_return co_await send_spot_call_for_success(session, spot_cancel_call(order_id));
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    // read_spot_open_orders receives the connection id through this last argument.
    co_return co_await list_spot_call(session, spot_open_orders_call(), read_spot_open_orders, connection_id);
}

}  // namespace dudovevo::kucoin
