/*
 * Describes the account calls of the venue and reads their replies into common rows: resting
 * orders, positions and balances. The functions that return a call only describe the request, and
 * the caller or a shared step sends it. Orders and positions are counted in contracts by the
 * venue, so their readers multiply by the contract size from the caches, which must hold the
 * symbol's spec for the figures to be right.
 */
#include "venues/kucoin/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::kucoin {

// Resting orders of the futures venue.
namespace {

// Reads one row of the order list; nullopt leaves out an order that is not a limit order.
std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "type"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // The unfilled contracts become a coin amount: a size of 10 with 4 filled at a contract size
    // of 0.001 gives 0.006. This must come before the symbol is moved into the row below.
    const double left =
        contract_size(caches, symbol) * (number_at(row, "size") - number_at(row, "filledSize"));
    return new_order_row(connection_id, text_at(row, "id"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

// The status filter makes the venue answer only orders that still rest, so the reader does not
// check the status again.
OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v1/orders", "status=active", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The rows sit under "items" in the payload. The lambda holds the caches by reference, which
    // is enough because it is used within this call.
    return read_futures_rows(json_member(payload, "items"),
                             [&caches, connection_id](const boost::json::value& row) {
                                 return read_futures_order(row, caches, connection_id);
                             });
}

// The key is tried with the same read as the futures balance, so the check changes nothing in the
// account.
KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/account-overview", "currency=USDT", ""}};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/account-overview", "currency=USDT", "");
}

// Asks only for the trade accounts, leaving out balances held in other account types.
BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v1/accounts", "type=trade", ""); }

}  // namespace dudovevo::kucoin

namespace dudovevo::kucoin {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    const double quantity = f.n("currentQty");
    // A row with zero quantity is a closed position and is dropped.
    if (quantity == 0.0) return std::nullopt;
    std::string symbol = f.t("symbol");
    // The sign of currentQty is the direction and the size is kept positive: -5 contracts of 0.001
    // make a short of 0.005. The spec is looked up before the symbol is moved away.
    const double size = std::abs(quantity) * caches.contract_spec(symbol).contract_size;
    return position_row(std::move(symbol), quantity > 0, size, f.n("avgEntryPrice"), f.n("liquidationPrice"),
                        f.t("realLeverage"), connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/api/v1/positions", "", ""}; }

// Here the payload itself is the list of rows, unlike the order reply with its "items". The
// signature has to fit list_positions_call, which takes this function as its reader.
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

}  // namespace dudovevo::kucoin

namespace dudovevo::kucoin {

namespace json = boost::json;

// The equity goes first and the available part second; both are plain figures, so a swap would
// compile unnoticed.
BalanceSummary read_futures_balance(const json::value& payload) {
    return balance_with_rest(figure(&payload, "accountEquity"), figure(&payload, "availableBalance"));
}

}  // namespace dudovevo::kucoin
