/*
 * Describes Gate's signed account requests and turns their replies into the shared rows for open
 * orders, key checks, balances and positions. The call builders only state method, path and query;
 * venue_positions is the one function here that also runs its request. Futures sizes arrive as
 * signed contract counts: the sign gives the side, and the contract size from the venue caches
 * turns the count into a quantity.
 */
#include "venues/gate/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::gate {

// Resting orders of the futures venue.
namespace {

// The side comes from the signed original size and the quantity from what is left. With size -10,
// left -4 and a contract size of 0.01, the row is a sell of 0.04.
std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    std::string symbol = text_at(row, "contract");
    // Must run before the return below, which moves the symbol away.
    const double left = std::fabs(number_at(row, "left")) * contract_size(caches, symbol);
    return new_order_row(connection_id, text_at(row, "id"), std::move(symbol), number_at(row, "size") > 0,
                         number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/futures/usdt/orders", "status=open", ""},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

namespace json = boost::json;

namespace {

// Strict on type: a missing member, a null, a number or the text "true" all count as false.
bool is_true(const json::value* v) { return v != nullptr && v->is_bool() && v->as_bool(); }

bool hedge_mode(const json::value& payload) { return is_true(json_member(payload, "in_dual_mode")); }

}  // namespace

KeyCheckArm key_check_arm() {
    // The hedge reader works on the reply to this same accounts request, so the position mode
    // needs no second call.
    return KeyCheckArm{
        .call = {"GET", "/futures/usdt/accounts", "", ""}, .hedge = hedge_mode, .keeps_account_ref = true};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/futures/usdt/accounts", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("GET", "/spot/accounts", "", ""); }

}  // namespace dudovevo::gate

namespace dudovevo::gate {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // A row of size 0 holds no open position and is left out of the list.
    if (f.n("size") == 0.0) return std::nullopt;
    std::string symbol = f.t("contract");
    // The contract is looked up while symbol still holds its text; the return moves it. A size of
    // -5 at a contract size of 0.1 becomes 0.5, and the side is taken from the sign again below.
    const double size = std::abs(f.n("size")) * caches.contract_spec(symbol).contract_size;
    // A leverage of 0 is cross margin, whose limit the venue sends apart.
    std::string leverage = f.n("leverage") == 0.0 ? f.t("cross_leverage_limit") : f.t("leverage");
    return position_row(std::move(symbol), f.n("size") > 0, size, f.n("entry_price"), f.n("liq_price"),
                        std::move(leverage), connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/futures/usdt/positions", "", ""}; }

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

}  // namespace dudovevo::gate

namespace dudovevo::gate {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The first figure adds open profit or loss to the total: 1000 with -50 unrealised gives 950.
    // The last is the margin held by positions and orders together: 200 and 30 give 230.
    return BalanceSummary{figure(&payload, "total") + figure(&payload, "unrealised_pnl"),
                          figure(&payload, "available"),
                          figure(&payload, "position_margin") + figure(&payload, "order_margin")};
}

}  // namespace dudovevo::gate
