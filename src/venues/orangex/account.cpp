/*
 * Builds the signed requests for resting orders, positions and balance of the perpetual account,
 * and reads their payloads. Orders and positions work alike: a shared row walker calls a small
 * per-row function, which returns nullopt to leave a row out. The balance payload is not a list
 * but one object of figures. The order arm bundles request and reader for a shared sender, while
 * venue_positions joins the two itself.
 */
#include "venues/orangex/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::orangex {

// Resting orders of the futures venue.
namespace {

// Rows of another type than "limit" are left out. The quantity is what still rests, not what was
// placed: amount 5 with filled_amount 2 gives 3.
std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "order_type"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "instrument_name");
    const double left = number_at(row, "amount") - number_at(row, "filled_amount");
    return new_order_row(connection_id, text_at(row, "order_id"), std::move(symbol),
                         text_is(json_member(row, "direction"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "/private/get_open_orders_by_currency", "",
                                  R"({"currency":"PERPETUAL","kind":"perpetual"})"},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The lambda borrows `caches` by reference, which holds because the rows are read before this
    // function returns.
    return read_futures_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

// The asset type asked for here is also the key under which read_futures_balance finds the account
// in the reply, so the two must change together.
BalanceCall futures_balance_call() {
    return signed_balance("POST", "/private/get_assets_info", "", R"({"asset_type":["PERPETUAL"]})");
}

}  // namespace dudovevo::orangex

namespace dudovevo::orangex {

namespace json = boost::json;

namespace {

// A row of size 0 is no open position and is left out. The side comes from `direction` alone, so
// the size is passed on without its sign: -3 with "buy" is a long of 3.
std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    if (f.n("size") == 0.0) return std::nullopt;
    return position_row(f.t("instrument_name"), f.is("direction", "buy"), std::abs(f.n("size")),
                        f.n("average_price"), f.n("liquid_price"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() {
    return SignedCall{"POST", "/private/get_positions", "", R"({"currency":"PERPETUAL","kind":"perpetual"})"};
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

}  // namespace dudovevo::orangex

namespace dudovevo::orangex {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    const json::value* account = json_member(payload, "PERPETUAL");
    const double margin = figure(account, "total_margin_balance");
    // With wallet_balance 100 and total_upl -5 this is 95; against a total_margin_balance of 97
    // the total becomes 97. If either addend is NaN the sum is NaN too, and fmax then returns the
    // margin figure.
    const double wallet = figure(account, "wallet_balance") + figure(account, "total_upl");
    // The larger of the two; a candidate that is no number gives way to the other.
    const double total = std::fmax(margin, wallet);
    return balance_with_rest(total, figure(account, "available_funds"));
}

}  // namespace dudovevo::orangex
