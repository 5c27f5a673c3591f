/*
 * Reads Blofin futures account state: resting limit orders, open positions, the USDT balance and
 * the position mode. Each topic pairs a signed GET description with a reader for its reply, and
 * the reader turns one JSON row into the program's own row. Order and position sizes arrive in
 * contracts and leave multiplied by the contract size, so both readers depend on the venue caches.
 */
#include "venues/blofin/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"
#include "venues/usdt_finders.hpp"

namespace dudovevo::blofin {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Any other order type, or a row without a text orderType, yields no row.
    if (!text_is(json_member(row, "orderType"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "instId");
    // The unfilled part in coins: size 10 with filledSize 4 at a contract size of 0.001 leaves
    // 0.006. It is computed before symbol is moved into the row.
    const double left =
        contract_size(caches, symbol) * (number_at(row, "size") - number_at(row, "filledSize"));
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v1/trade/orders-pending", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

namespace json = boost::json;

namespace {

// A missing member or a non-string value counts as no match, so callers need no null check of
// their own.
bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

// Only the exact text "long_short_mode" reports hedge mode; an absent positionMode reads as false.
bool hedge_mode(const json::value& payload) {
    return text_is(json_member(payload, "positionMode"), "long_short_mode");
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/account/position-mode", "", ""}, .hedge = hedge_mode};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/api/v1/account/balance", "", ""); }

}  // namespace dudovevo::blofin

namespace dudovevo::blofin {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // Zero contracts means there is no open position, so the row is dropped.
    if (f.n("positions") == 0.0) return std::nullopt;
    std::string symbol = f.t("instId");
    // In net mode the sign of the count gives the direction; otherwise positionSide names it. A
    // net row with positions -3 is a short.
    const bool is_long = f.is("positionSide", "net") ? f.n("positions") > 0 : f.is("positionSide", "long");
    // The sign is already spent on is_long, so size is a magnitude: -3 contracts of 0.01 give
    // 0.03.
    const double size = std::abs(f.n("positions")) * caches.contract_spec(symbol).contract_size;
    return position_row(std::move(symbol), is_long, size, f.n("averagePrice"), f.n("liquidationPrice"),
                        f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/api/v1/account/positions", "", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    // read_venue_positions is handed over as the parser for the reply to positions_call.
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::blofin

namespace dudovevo::blofin {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // Both figures come from the one USDT entry in "details"; other currencies are not added in.
    const json::value* account = find_usdt_by_currency(json_array(json_member(payload, "details")));
    return balance_with_rest(figure(account, "equity"), figure(account, "available"));
}

}  // namespace dudovevo::blofin
