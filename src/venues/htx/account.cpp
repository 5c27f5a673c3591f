/*
 * Describes the HTX account requests and turns their payloads into open orders, positions and
 * balances. Most reads come as a pair: one function gives the call, another reads its payload.
 * Futures volumes are counted in contracts, so the order and position readers multiply them by the
 * contract size held in the caches. The spot balance needs two steps in order: spot_account_id
 * picks an id from the account list, and spot_balance_call puts that id into the path.
 */
#include "venues/htx/account.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::htx {

// Resting orders of the futures venue.
namespace {

// Rows with a price type other than "limit" are skipped. The open amount is the unfilled contracts
// times the contract size: volume 100, traded 40 and size 0.001 leave 0.06.
std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "order_price_type"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "contract_code");
    // Worked out before the return statement, because the symbol is moved away there.
    const double left =
        contract_size(caches, symbol) * (number_at(row, "volume") - number_at(row, "trade_volume"));
    return new_order_row(connection_id, text_at(row, "order_id_str"), std::move(symbol),
                         text_is(json_member(row, "direction"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{
        .call = {"POST", "/linear-swap-api/v1/swap_cross_openorders", "", R"({"page_size":50})"},
        .read = read_open_orders};
}

// The 50 passed along with the rows equals the page_size that open_orders_arm requests, so the two
// must change together.
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(
        json_member(payload, "orders"),
        [&caches, connection_id](const boost::json::value& row) {
            return read_futures_order(row, caches, connection_id);
        },
        50);
}

namespace {

constexpr std::string_view kCrossOneWayAccepted =
    "ключи приняты (ордера и позиции обновляются раз в 3 с; нужен кросс-режим и одностороннее направление "
    "позиций)";

}  // namespace

// Sends the same request as futures_balance_call, so the key is tried on an account read and no
// order is placed.
KeyCheckArm key_check_arm() {
    return KeyCheckArm{
        .call = {"POST", "/linear-swap-api/v1/swap_cross_account_info", "", R"({"margin_account":"USDT"})"},
        .success = kCrossOneWayAccepted};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/linear-swap-api/v1/swap_cross_account_info", "",
                          R"({"margin_account":"USDT"})");
}

// A spot account with an unusable id does not end the search: with ids "12a" and "345" the result
// is "345". A payload that is not an array gives none.
std::optional<std::string> spot_account_id(const boost::json::value& payload) {
    if (!payload.is_array()) return std::nullopt;
    for (const auto& account : payload.as_array()) {
        const auto* type = json_member(account, "type");
        if (type == nullptr || !type->is_string() || type->as_string() != "spot") continue;
        // The id goes into a request path: only the digits the venue's ids are made of.
        std::string id = json_text(json_member(account, "id"));
        // The empty check is needed because all_of is true for an empty string, which would leave
        // a hole in the request path.
        const bool digits =
            !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) return id;
    }
    return std::nullopt;
}

// Id "123" gives the path "/v1/account/accounts/123/balance". The id is inserted as it stands, so
// it should come from spot_account_id, which lets digits through and nothing else.
BalanceCall spot_balance_call(std::string_view account_id) {
    return signed_balance("GET", std::string(kAccountsPath) + "/" + std::string(account_id) + "/balance");
}

}  // namespace dudovevo::htx

namespace dudovevo::htx {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // A row with zero volume holds no open position and is dropped before its contract is looked
    // up.
    if (f.n("volume") == 0.0) return std::nullopt;
    std::string symbol = f.t("contract_code");
    // Contracts become a quantity of the asset: 20 contracts of size 0.001 give 0.02.
    const double size = caches.contract_spec(symbol).contract_size * f.n("volume");
    return position_row(std::move(symbol), f.is("direction", "buy"), size, f.n("cost_open"), 0.0,
                        f.t("lever_rate"), connection_id);
}

}  // namespace

SignedCall positions_call() {
    return SignedCall{"POST", "/linear-swap-api/v1/swap_cross_position_info", "", "{}"};
}

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::htx

namespace dudovevo::htx {

namespace json = boost::json;

// Reads the first element, as the request names a single margin account. The last figure adds the
// margin held by positions to the frozen margin: 30 and 5 give 35.
BalanceSummary read_futures_balance(const json::value& payload) {
    const json::value* account = json_element(&payload, 0);
    return BalanceSummary{figure(account, "margin_balance"), figure(account, "withdraw_available"),
                          figure(account, "margin_position") + figure(account, "margin_frozen")};
}

}  // namespace dudovevo::htx
