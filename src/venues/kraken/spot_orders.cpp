/*
 * Places, sells, cancels and lists spot orders through signed form posts. The call functions check
 * the input and build the form, the coroutines send it through the session, and the read functions
 * turn the payload into rows. The pair cache links both directions: it gives the venue's pair name
 * for an outgoing symbol and the pair key for an incoming altname. An error at one step ends the
 * action and is returned as it is, so nothing is sent after a failed check.
 */
#include "venues/kraken/spot_orders.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/reply_rules.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::kraken {

namespace json = boost::json;

namespace {

constexpr std::string_view kAddOrderPath = "/0/private/AddOrder";

}  // namespace

Result<SignedCall> spot_place_call(const SpotPairCache& pairs, const LimitOrder& order) {
    // The lookup can fail, and then there is no pair to name in the form, so the order ends here.
    auto pair = pairs.kraken_pair_name(order.symbol);
    if (!pair) return pair.error();
    // These values are joined into the form without escaping, so they are checked together first,
    // including the pair name from the cache.
    auto plain = plain_query_values({order.quantity_text, order.price_text, *pair});
    if (!plain) return plain.error();
    std::string form = "ordertype=limit&type=";
    form += order.is_buy ? "buy" : "sell";
    form += "&volume=" + order.quantity_text + "&price=" + order.price_text + "&pair=" + *pair;
    return SignedCall{"POST", std::string(kAddOrderPath), "", std::move(form)};
}

// A market order carries no price, so only the quantity and the pair are checked. The side is
// fixed to sell.
Result<SignedCall> spot_sell_call(const SpotPairCache& pairs, std::string_view symbol,
                                  std::string_view quantity_text) {
    auto pair = pairs.kraken_pair_name(symbol);
    if (!pair) return pair.error();
    auto plain = plain_query_values({quantity_text, *pair});
    if (!plain) return plain.error();
    std::string form = "ordertype=market&type=sell&volume=" + std::string(quantity_text) + "&pair=" + *pair;
    return SignedCall{"POST", std::string(kAddOrderPath), "", std::move(form)};
}

Result<SignedCall> spot_cancel_call(std::string_view order_id) {
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"POST", "/0/private/CancelOrder", "", "txid=" + std::string(*id)};
}

// No caller input goes in, so there is nothing to refuse and no Result is needed. The body is
// empty here; sign_spot still makes a form of the nonce alone.
SignedCall spot_open_orders_call() { return SignedCall{"POST", "/0/private/OpenOrders", "", ""}; }

SpotPlaced read_spot_place_reply(const json::value& payload) {
    // The id starts out unset and stays so when txid is missing, is not an array, or has an empty
    // first entry. The caller must be ready for a placed order without an id.
    SpotPlaced placed{std::nullopt, "NEW"};
    const json::value* ids = json_member(payload, "txid");
    if (ids != nullptr && ids->is_array() && !ids->get_array().empty()) {
        std::string id = json_text(ids->get_array().front());
        if (!id.empty()) placed.order_id = std::move(id);
    }
    return placed;
}

Result<std::vector<OrderRow>> read_spot_open_orders(const json::value& payload, const SpotPairCache& pairs,
                                                    std::uint32_t connection_id) {
    std::vector<OrderRow> rows;
    const json::value* open = json_member(payload, "open");
    // A null "open" counts as no orders. A missing one, or one of another type, is an error below,
    // so that an unclear reply is not shown as an empty list.
    if (open != nullptr && open->is_null()) return rows;
    if (open == nullptr || !open->is_object()) return Error{std::string(kUnclearOrdersReply)};
    for (const auto& [id, order] : open->get_object()) {
        const json::value* descr = json_member(order, "descr");
        // The type, side, pair and price sit in the nested "descr", while the volumes belong to
        // the order itself. Stop and market orders are passed over here.
        if (!reply::is_string(json_member(descr, "ordertype"), "limit")) continue;
        const auto pair = pairs.kraken_pair_by_altname(json_text(json_member(descr, "pair")));
        if (!pair) continue;
        // The row holds what is still unfilled: a vol of 2 with a vol_exec of 0.5 leaves 1.5. The
        // order id is the member's name, not a field of the order.
        rows.push_back(new_order_row(
            connection_id, std::string(id), pair->pair_key,
            reply::is_string(json_member(descr, "type"), "buy"), json_number(json_member(descr, "price")),
            json_number(json_member(order, "vol")) - json_number(json_member(order, "vol_exec"))));
    }
    // Ids are compared as text, which gives the same list order for the same orders however the
    // reply was arranged.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OrderRow& a, const OrderRow& b) { return a.order_id < b.order_id; });
    return rows;
}

// The order is taken by value to stay alive while the request is awaited; the session and the
// cache are references and must outlive the coroutine.
boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The symbol is noted before the call is built, so it stays noted even if the order then
    // fails. This is why the cache is not const here.
    pairs.note_spot_symbol(order.symbol);
    auto call = spot_place_call(pairs, order);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return read_spot_place_reply(*payload);
}

// Success means only that the request was accepted; neither an order id nor a filled amount is
// returned.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text) {
    auto call = spot_sell_call(pairs, symbol, quantity_text);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

// No pair cache is needed, because the txid alone names the order.
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string order_id) {
    auto call = spot_cancel_call(order_id);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id) {
    const SignedCall call = spot_open_orders_call();
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    // Reading can fail even after a successful request, so its error is passed on separately from
    // the transport's.
    auto rows = read_spot_open_orders(*payload, pairs, connection_id);
    if (!rows) co_return rows.error();
    co_return OpenOrderList{std::move(*rows), false};
}

}  // namespace dudovevo::kraken
