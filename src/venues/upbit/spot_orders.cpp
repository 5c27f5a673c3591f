/*
 * Places, sells, cancels and lists spot orders for the two venues that share this order interface.
 * Plain functions build the calls and read the replies, and the coroutines below send them through
 * the session, whose venue decides how market names are written. A failed request ends a coroutine
 * with its error before the reply is read. Session and pair cache are held by reference, so they
 * must outlive the coroutine.
 */
#include "venues/upbit/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "core/text.hpp"
#include "venues/reply_rules.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::upbit {

namespace json = boost::json;

namespace {

constexpr std::string_view kOrdersPath = "/v1/orders";

// "KRW-BTC" -> "BTC_KRW", split at the first dash; a text without one stays.
std::string base_first(std::string_view market) {
    const auto dash = market.find('-');
    if (dash == std::string_view::npos) return std::string(market);
    return std::string(market.substr(dash + 1)) + "_" + std::string(market.substr(0, dash));
}

}  // namespace

// BithumbKrw symbols are rewritten on the way out, and the markets in its open orders pass through
// base_first() on the way in; other venues keep the name in both directions.
std::string order_market(VenueId venue, std::string_view symbol) {
    return venue == VenueId::BithumbKrw ? underscore_to_dash(symbol) : std::string(symbol);
}

// Quantity and price go out as the texts the caller prepared, so no rounding or number formatting
// happens here.
SignedCall spot_place_call(VenueId venue, const LimitOrder& order) {
    const json::object body{{"market", order_market(venue, order.symbol)},
                            {"side", order.is_buy ? "bid" : "ask"},
                            {"volume", order.quantity_text},
                            {"price", order.price_text},
                            {"ord_type", "limit"}};
    return SignedCall{"POST", std::string(kOrdersPath), "", write_json_sorted(body)};
}

// A market sell names a volume but no price, and its side is fixed to "ask".
SignedCall spot_sell_call(VenueId venue, std::string_view symbol, std::string_view quantity_text) {
    const json::object body{{"market", order_market(venue, symbol)},
                            {"side", "ask"},
                            {"volume", quantity_text},
                            {"ord_type", "market"}};
    return SignedCall{"POST", std::string(kOrdersPath), "", write_json_sorted(body)};
}

// The id goes into the query text, so plain_value() has to accept it first; "abc-1" then gives
// "uuid=abc-1".
Result<SignedCall> spot_cancel_call(std::string_view order_id) {
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"DELETE", "/v1/order", "uuid=" + std::string(*id), ""};
}

SignedCall spot_open_orders_call() { return SignedCall{"GET", std::string(kOrdersPath), "state=wait", ""}; }

// A reply without a uuid still counts as placed: the status is "NEW" and order_id stays unset.
SpotPlaced read_spot_place_reply(const json::value& payload) {
    SpotPlaced placed{std::nullopt, "NEW"};
    std::string id = json_text(json_member(payload, "uuid"));
    if (!id.empty()) placed.order_id = std::move(id);
    return placed;
}

// Orders that are not limit orders give nothing. The quantity is what remains, not what was first
// ordered, and any side other than "bid" reads as a sell.
std::optional<OrderRow> read_upbit_open_order(const json::value& row, VenueId venue,
                                              std::uint32_t connection_id) {
    if (!reply::is_string(json_member(row, "ord_type"), "limit")) return std::nullopt;
    std::string market = json_text(json_member(row, "market"));
    if (venue == VenueId::BithumbKrw) market = base_first(market);
    return new_order_row(connection_id, json_text(json_member(row, "uuid")), std::move(market),
                         reply::is_string(json_member(row, "side"), "bid"),
                         json_number(json_member(row, "price")),
                         json_number(json_member(row, "remaining_volume")));
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // Noted before the request is sent, so the symbol is kept even when placing the order fails.
    pairs.note_spot_symbol(order.symbol);
    const SignedCall call = spot_place_call(session.venue(), order);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return read_spot_place_reply(*payload);
}

// The reply's content is dropped, so the caller learns that the sale was accepted but gets no
// order id.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    const SignedCall call = spot_sell_call(session.venue(), symbol, quantity_text);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string order_id) {
    auto call = spot_cancel_call(order_id);
    // An id that was refused ends here, before anything is sent.
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    const SignedCall call = spot_open_orders_call();
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    const VenueId venue = session.venue();
    auto rows = read_resting_rows(&*payload, [venue, connection_id](const json::value& row) {
        return read_upbit_open_order(row, venue, connection_id);
    });
    // A failure while reading the rows is returned as an error, not as an empty list that would
    // look like no open orders.
    if (!rows) co_return rows.error();
    co_return OpenOrderList{std::move(*rows), false};
}

}  // namespace dudovevo::upbit
