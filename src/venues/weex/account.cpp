/*
 * Describes the signed requests for open orders, positions and balance of the futures account and
 * turns their replies into the program's own rows and sums. The readers work on a parsed payload
 * and send nothing themselves, so each is paired with its call by whoever runs it. Reading
 * positions also has a side effect: it replaces the side sizes in the venue's caches.
 */
#include "venues/weex/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"
#include "venues/usdt_finders.hpp"

namespace dudovevo::weex {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Orders of another type give no row.
    if (!text_is(json_member(row, "type"), "LIMIT")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // The open rest of the order: origQty 5 with executedQty 2 leaves 3.
    const double left = number_at(row, "origQty") - number_at(row, "executedQty");
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "BUY"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/capi/v3/openOrders", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The lambda only adds the caches and the connection id, which the row walk itself does not
    // pass on.
    return read_futures_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/capi/v3/account/balance", "", ""); }

}  // namespace dudovevo::weex

namespace dudovevo::weex {

namespace json = boost::json;

SignedCall positions_call() { return SignedCall{"GET", "/capi/v3/account/position/allPosition", "", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    auto array = position_row_array(&payload);
    // Returning here leaves the cached side sizes as they were.
    if (!array) return array.error();
    OpenPositionList list;
    ByName<SideSizes> sizes;
    // A null array is a reply without rows and no error: the list stays empty, and the cached
    // sizes are replaced by an empty set.
    if (*array != nullptr) {
        for (const json::value& row : **array) {
            const PositionFields f(row);
            // The sign is dropped, as the direction comes from "side": anything but "LONG" counts
            // as short.
            const double amount = std::abs(f.n("size"));
            // Besides leaving out closed positions, this keeps the division by `amount` below from
            // dividing by zero.
            if (f.n("size") == 0.0) continue;
            std::string symbol = f.t("symbol");
            const bool is_long = f.is("side", "LONG");
            // Rows of one symbol add up per side: two LONG rows of 2 and 3 give a long_size of 5.
            // The lookup must come before `symbol` is moved into the row.
            SideSizes& side = sizes[symbol];
            (is_long ? side.long_size : side.short_size) += amount;
            // The price is worked out from the position's value: an openValue of 300 over a size
            // of 1.5 gives 200.
            list.rows.push_back(position_row(std::move(symbol), is_long, amount, f.n("openValue") / amount,
                                             f.n("liquidatePrice"), f.t("leverage"), connection_id));
        }
    }
    // Swapped in whole, so a reader never sees half a reply.
    caches.set_side_sizes(std::move(sizes));
    return list;
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::weex

namespace dudovevo::weex {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The payload itself is the list of assets, and only the USDT entry is used.
    const json::value* account = find_usdt_by_asset(json_array(&payload));
    // The first figure includes the open profit or loss: a balance of 1000 with an unrealizePnl of
    // -50 gives 950.
    return BalanceSummary{figure(account, "balance") + figure(account, "unrealizePnl"),
                          figure(account, "availableBalance"), figure(account, "frozen")};
}

}  // namespace dudovevo::weex
