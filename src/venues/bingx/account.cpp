/*
 * Describes BingX's signed calls for open orders, the key check, balances and positions, and turns
 * their JSON replies into the program's own rows and summaries. Request and reader travel as a
 * pair: the arm functions return both together, and venue_positions passes both to
 * list_positions_call. The readers keep no state between calls; the connection id they are given
 * goes into the order and position rows.
 */
#include "venues/bingx/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::bingx {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Rows of another type, such as a market order, yield nothing and so do not appear among the
    // resting orders.
    if (!text_is(json_member(row, "type"), "LIMIT")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // What still rests is the original quantity less the executed part: origQty 5 with executedQty
    // 2 leaves 3.
    const double left = number_at(row, "origQty") - number_at(row, "executedQty");
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "BUY"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/openApi/swap/v2/trade/openOrders", "", ""},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The row reader holds `caches` by reference, so it must not be kept beyond this call.
    return read_futures_rows(json_member(payload, "orders"),
                             [&caches, connection_id](const boost::json::value& row) {
                                 return read_futures_order(row, caches, connection_id);
                             });
}

namespace json = boost::json;

namespace {

bool hedge_mode(const json::value& payload) {
    // Compared as text; whatever does not read as "true" counts as not hedged.
    return json_text(json_member(payload, "dualPositionMode")) == "true";
}

}  // namespace

KeyCheckArm key_check_arm() {
    // The request asks for the account's position mode, and hedge_mode goes along as the reader of
    // that answer.
    return KeyCheckArm{.call = {"GET", "/openApi/swap/v1/positionSide/dual", "", ""}, .hedge = hedge_mode};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/openApi/swap/v2/user/balance", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("GET", "/openApi/spot/v1/account/balance", "", ""); }

}  // namespace dudovevo::bingx

namespace dudovevo::bingx {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    const double amount = f.n("positionAmt");
    // A zero amount means there is no open position, so the row is dropped before a side is
    // chosen.
    if (amount == 0.0) return std::nullopt;
    // The named side wins over the sign: SHORT with an amount of 0.5 is short. With any other side
    // text the sign decides, so -0.5 is short and 0.5 is long.
    const bool is_long = f.is("positionSide", "SHORT")  ? false
                         : f.is("positionSide", "LONG") ? true
                                                        : amount > 0;
    // The side is passed on its own, so the size goes in without its sign.
    return position_row(f.t("symbol"), is_long, std::abs(amount), f.n("avgPrice"), f.n("liquidationPrice"),
                        f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/openApi/swap/v2/user/positions", "", ""}; }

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

}  // namespace dudovevo::bingx

namespace dudovevo::bingx {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    const json::value* account = json_member(payload, "balance");
    // All three figures are the venue's own; used margin is not worked out as equity less
    // available margin, so the three need not add up.
    return BalanceSummary{figure(account, "equity"), figure(account, "availableMargin"),
                          figure(account, "usedMargin")};
}

}  // namespace dudovevo::bingx
