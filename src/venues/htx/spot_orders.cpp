/*
 * Places, sells at market, cancels and lists HTX spot orders. Placing, selling and listing need
 * the spot account id first, which cached_spot_account_id keeps in the SpotPairCache after the
 * first successful lookup; cancelling works from the order id alone. Builders make the calls,
 * coroutines send them, and readers turn payloads into ids and order rows. An error at any step
 * ends the coroutine at once and is handed to the caller.
 */
#include "venues/htx/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/htx/account.hpp"
#include "venues/order_values.hpp"
#include "venues/spot_order_steps.hpp"

namespace dudovevo::htx {

namespace json = boost::json;

namespace {

constexpr std::string_view kPlacePath = "/v1/order/orders/place";

SignedCall post(std::string_view path, const json::object& body) {
    return SignedCall{"POST", std::string(path), "", write_json_sorted(body)};
}

}  // namespace

// The type joins side and kind, so a buy goes out as "buy-limit". Amount and price stay the texts
// of the order, with no trip through a floating value.
SignedCall spot_place_call(std::string_view account_id, const LimitOrder& order) {
    return post(kPlacePath, {{"account-id", account_id},
                             {"symbol", order.symbol},
                             {"type", std::string(lower_side(order.is_buy)) + "-limit"},
                             {"amount", order.quantity_text},
                             {"price", order.price_text}});
}

SignedCall spot_market_sell_call(std::string_view account_id, std::string_view symbol,
                                 std::string_view quantity) {
    return post(
        kPlacePath,
        {{"account-id", account_id}, {"symbol", symbol}, {"type", "sell-market"}, {"amount", quantity}});
}

// The id becomes part of the request path, so plain_value has to accept it before the path is
// built; otherwise its error is returned and no call exists to send.
Result<SignedCall> spot_cancel_call(std::string_view order_id) {
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"POST", "/v1/order/orders/" + std::string(order_id) + "/submitcancel", "", "{}"};
}

// The account id is pasted into the query text, hence the same check as for the cancel path. An id
// of 123 gives "account-id=123&size=500".
Result<SignedCall> spot_open_orders_call(std::string_view account_id) {
    auto id = plain_value(account_id);
    if (!id) return id.error();
    return SignedCall{
        "GET", "/v1/order/openOrders",
        "account-id=" + std::string(account_id) + "&size=" + std::to_string(kSpotOpenOrdersPage), ""};
}

std::optional<std::string> read_spot_place_reply(const json::value& payload) {
    return named_id(json_text(payload));
}

std::optional<OrderRow> read_htx_open_order(const json::value& row, std::uint32_t connection_id) {
    // Stop-limit orders rest too; market, IOC and maker-only types are left out.
    const std::string type = json_text(json_member(row, "type"));
    // "buy-limit" and "sell-stop-limit" pass, while "sell-market", "buy-ioc" and "buy-limit-maker"
    // do not end in "-limit" and give nullopt.
    if (!type.ends_with("-limit")) return std::nullopt;
    // The row carries what is still open, not the original size: an amount of 10 with 4 filled
    // gives 6.
    return new_order_row(
        connection_id, json_text(json_member(row, "id")), json_text(json_member(row, "symbol")),
        type.starts_with("buy"), json_number(json_member(row, "price")),
        json_number(json_member(row, "amount")) - json_number(json_member(row, "filled-amount")));
}

// The page size given here must stay the one requested in spot_open_orders_call, or a full page
// would no longer be recognised as full.
Result<OpenOrderList> read_spot_open_orders(const json::value& payload, std::uint32_t connection_id) {
    return read_order_rows(
        &payload, [connection_id](const json::value& row) { return read_htx_open_order(row, connection_id); },
        kSpotOpenOrdersPage);
}

boost::asio::awaitable<Result<std::string>> cached_spot_account_id(VenueSession& session,
                                                                   SpotPairCache& pairs) {
    // An empty string means that no id is known yet; a cached id returns without a request.
    if (std::string cached = pairs.htx_account_id(); !cached.empty()) co_return cached;
    auto payload = co_await session.signed_request("GET", std::string(kAccountsPath), "", "");
    if (!payload) co_return payload.error();
    auto id = spot_account_id(*payload);
    // A failed lookup stores nothing, so the next call asks the venue again.
    if (!id) co_return Error{std::string(kNoSpotAccount)};
    // The cache has to be set before the return, which moves the text out of the id.
    pairs.set_htx_account_id(*id);
    co_return std::move(*id);
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The symbol is noted before the first suspension, so it stays noted even if the account
    // lookup or the order then fails.
    pairs.note_spot_symbol(order.symbol);
    auto account = co_await cached_spot_account_id(session, pairs);
    if (!account) co_return account.error();
    auto payload = co_await send_spot_call(session, spot_place_call(*account, order));
    if (!payload) co_return payload.error();
    // "NEW" is a fixed status, since the reply carries nothing but the id. The id is optional, so
    // a placed order can come back without one.
    co_return SpotPlaced{read_spot_place_reply(*payload), "NEW"};
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text) {
    auto account = co_await cached_spot_account_id(session, pairs);
    if (!account) co_return account.error();
    co_return co_await send_spot_call_for_success(session,
                                                  spot_market_sell_call(*account, symbol, quantity_text));
}

// The symbol parameter is unnamed because the path identifies the order by its id alone.
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string,
                                                       std::string order_id) {
    co_return co_await send_spot_call_for_success(session, spot_cancel_call(order_id));
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id) {
    auto account = co_await cached_spot_account_id(session, pairs);
    if (!account) co_return account.error();
    // The builder can refuse the account id, so its result is tested before the call is moved into
    // the sender.
    auto call = spot_open_orders_call(*account);
    if (!call) co_return call.error();
    auto payload = co_await send_spot_call(session, std::move(*call));
    if (!payload) co_return payload.error();
    co_return read_spot_open_orders(*payload, connection_id);
}

}  // namespace dudovevo::htx
