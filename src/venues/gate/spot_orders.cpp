/*
 * Builds, sends and reads Gate's spot orders. The call builders make SignedCalls without touching
 * the network; the coroutines at the end hand them to the shared spot steps, along with a reader
 * where the answer carries data. Open orders arrive grouped by pair and leave as one flat list
 * tagged with the connection id.
 */
#include "venues/gate/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_values.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::gate {

namespace json = boost::json;

namespace {

constexpr std::string_view kOrdersPath = "/spot/orders";

SignedCall post(const json::object& body) {
    // The body is fixed as text here, before signing, since the signature hashes those exact
    // bytes.
    return SignedCall{"POST", std::string(kOrdersPath), "", write_json_sorted(body)};
}

std::optional<OrderRow> read_gate_open_order(const json::value& row, std::uint32_t connection_id) {
    // Orders of other types are left out of the list; nullopt skips the row without failing the
    // read.
    if (!text_is(json_member(row, "type"), "limit")) return std::nullopt;
    // The quantity is "left", the unfilled part: an order for 2 with 0.5 filled shows 1.5.
    return new_order_row(connection_id, json_text(json_member(row, "id")),
                         json_text(json_member(row, "currency_pair")),
                         text_is(json_member(row, "side"), "buy"), json_number(json_member(row, "price")),
                         json_number(json_member(row, "left")));
}

}  // namespace

SignedCall spot_place_call(const LimitOrder& order) {
    return post({{"currency_pair", order.symbol},
                 {"type", "limit"},
                 {"side", lower_side(order.is_buy)},
                 {"amount", order.quantity_text},
                 {"price", order.price_text},
                 {"time_in_force", "gtc"}});
}

// The quantity is in the base coin being sold, and no price is sent. With "ioc", whatever cannot
// fill at once is cancelled instead of resting.
SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity) {
    return post({{"currency_pair", symbol},
                 {"type", "market"},
                 {"side", "sell"},
                 {"amount", quantity},
                 {"time_in_force", "ioc"}});
}

// Both texts are checked before use, as the id goes into the path and the pair into the query. The
// id is tested first, so its error is the one reported when both are bad.
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    auto id = plain_value(order_id);
    if (!id) return id.error();
    auto pair = plain_value(symbol);
    if (!pair) return pair.error();
    return SignedCall{"DELETE", std::string(kOrdersPath) + "/" + std::string(order_id),
                      "currency_pair=" + std::string(symbol), ""};
}

SignedCall spot_open_orders_call() { return SignedCall{"GET", "/spot/open_orders", "", ""}; }

std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    return named_id(json_text(json_member(payload, "id")));
}

Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    auto pairs = order_row_array(&payload);
    if (!pairs) return pairs.error();
    OpenOrderList list;
    // A null array pointer is a valid answer without orders, so it gives an empty list and not an
    // error.
    if (*pairs == nullptr) return list;
    for (const json::value& pair : **pairs) {
        auto orders = read_order_rows(json_member(pair, "orders"), [connection_id](const json::value& row) {
            return read_gate_open_order(row, connection_id);
        });
        // One unreadable group fails the whole read, so a caller does not take a partial list for
        // the complete one.
        if (!orders) return orders.error();
        for (OrderRow& row : orders->rows) list.rows.push_back(std::move(row));
    }
    return list;
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    co_return co_await place_spot_call(session, pairs, order.symbol, spot_place_call(order),
                                       read_spot_place_reply);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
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

}  // namespace dudovevo::gate
