/*
 * Reads the private side of a MEXC futures account: resting orders, position mode, balance and
 * open positions. Each request is a signed GET described here, and its reader turns the payload
 * into the shared row types, while the shared step functions walk the lists. Orders and positions
 * are counted in contracts, so their readers multiply by the contract size held in VenueCaches,
 * and the sizes are only as good as those cached specs.
 */
#include "venues/mexc/account.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::mexc {

// Resting orders of the futures venue.
namespace {

// The number truncated toward zero; beyond the range the nearest bound, not-a-number 0.
std::int64_t integer_of(const boost::json::value& row, std::string_view key) {
    const double n = number_at(row, key);
    // This test has to come first: a NaN fails both comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(n)) return 0;
    // The literal is 2^63 as a double, one more than the largest int64, so equality must saturate
    // too; casting it would be undefined.
    if (n >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (n <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(n);
}

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Orders of other types are left out of the list. The code is truncated first, so 2.0 and 2
    // compare alike.
    if (!(integer_of(row, "orderType") == 1 || integer_of(row, "orderType") == 2)) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // What still rests is the volume less the part already dealt: 10 contracts with 4 dealt at a
    // contract size of 0.001 leave 0.006. The symbol is needed for this lookup, so it is moved
    // only afterwards.
    const double left = (number_at(row, "vol") - number_at(row, "dealVol")) * contract_size(caches, symbol);
    // Sides 1 and 2 both buy, opening a long or closing a short; other codes count as sells.
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         integer_of(row, "side") == 1 || integer_of(row, "side") == 2,
                         number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{
        .call = {"GET", "/api/v1/private/order/list/open_orders", "page_num=1&page_size=100", ""},
        .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The 100 at the end equals page_size in the query of open_orders_arm; change the two
    // together.
    return read_futures_rows(
        &payload,
        [&caches, connection_id](const boost::json::value& row) {
            return read_futures_order(row, caches, connection_id);
        },
        100);
}

namespace json = boost::json;

namespace {

// The payload is the bare mode number, not an object. Only 1 means hedge mode; another number
// reads as not hedged.
bool hedge_mode(const json::value& payload) { return json_number(payload) == 1.0; }

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/private/position/position_mode", "", ""},
                       .hedge = hedge_mode,
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/private/account/asset/USDT", "", "");
}

}  // namespace dudovevo::mexc

namespace dudovevo::mexc {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // A row that holds no contracts is not an open position and is dropped before the spec lookup.
    if (f.n("holdVol") == 0.0) return std::nullopt;
    std::string symbol = f.t("symbol");
    // holdVol counts contracts: 25 of them at a contract size of 0.01 make a size of 0.25.
    const double size = caches.contract_spec(symbol).contract_size * f.n("holdVol");
    return position_row(std::move(symbol), f.n("positionType") == 1.0, size, f.n("holdAvgPrice"),
                        f.n("liquidatePrice"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/api/v1/private/position/open_positions", "", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    // read_venue_positions goes along as the callback, so its signature has to stay what
    // list_positions_call expects, including the non-const caches.
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::mexc

namespace dudovevo::mexc {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The third figure is the money tied up, margin of positions plus frozen balance: 120 and 30
    // give 150.
    return BalanceSummary{figure(&payload, "equity"), figure(&payload, "availableBalance"),
                          figure(&payload, "positionMargin") + figure(&payload, "frozenBalance")};
}

}  // namespace dudovevo::mexc
