/*
 * Describes the account requests of the venue and reads orders, positions and balances from the
 * replies. Futures sizes arrive as contract counts, so the readers multiply them by the cached
 * contract size before filling rows. Reading positions also refills the per-side sizes in the
 * shared caches, so it has an effect beyond its return value.
 */
#include "venues/xt/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::xt {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // The match is exact and in capitals; rows with other order types are left out of the list.
    if (!text_is(json_member(row, "orderType"), "LIMIT")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // The unfilled contracts are turned into a size: with a contract size of 0.01, 10 ordered and
    // 4 executed give 0.01 * 6 = 0.06. The symbol is needed for the lookup, so this comes before
    // it is moved into the row.
    const double left =
        contract_size(caches, symbol) * (number_at(row, "origQty") - number_at(row, "executedQty"));
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "orderSide"), "BUY"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/future/trade/v1/order/list", "state=UNFINISHED&size=100", ""},
                         .read = read_open_orders};
}

// The rows sit under "items". The 100 passed at the end matches size=100 in the request, so the
// two should change together.
Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(
        json_member(payload, "items"),
        [&caches, connection_id](const boost::json::value& row) {
            return read_futures_order(row, caches, connection_id);
        },
        100);
}

// The key check uses the same request as the futures balance, limited to USDT.
KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/future/user/v1/balance/detail", "coin=usdt", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/future/user/v1/balance/detail", "coin=usdt", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/v4/balances", "", ""); }

}  // namespace dudovevo::xt

namespace dudovevo::xt {

namespace json = boost::json;

SignedCall positions_call() { return SignedCall{"GET", "/future/user/v1/position/list", "", ""}; }

// The cached sizes stay in raw contracts while the returned rows hold converted sizes, so the two
// must not be mixed. With a contract size of 0.01, 50 contracts are cached as 50 and listed as
// 0.5.
Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    auto array = position_row_array(&payload);
    // Returning before the refill leaves the earlier cached sizes as they were when the payload
    // cannot be read.
    if (!array) return array.error();
    OpenPositionList list;
    // The order road reads the open size per side; it is rebuilt whole under its lock.
    caches.refill_side_sizes([&](ByName<SideSizes>& sizes) {
        // No row array means no open positions: the refill adds nothing and the returned list is
        // empty.
        if (*array == nullptr) return;
        for (const json::value& row : **array) {
            const PositionFields f(row);
            const double amount = f.n("positionSize");
            // Skipping empty positions also avoids creating a cache entry for their symbol.
            if (amount == 0.0) continue;
            std::string symbol = f.t("symbol");
            const bool is_long = f.is("positionSide", "LONG");
            // The entry is created with its defaults on first use and then added to, so a long and
            // a short on one symbol share it, and several rows on the same side sum up.
            SideSizes& side = sizes[symbol];
            (is_long ? side.long_size : side.short_size) += amount;
            // The symbol is still needed here and is moved away just below, so the order of these
            // steps matters.
            const double size = caches.contract_spec(symbol).contract_size * amount;
            list.rows.push_back(position_row(std::move(symbol), is_long, size, f.n("entryPrice"),
                                             f.n("liquidationPrice"), f.t("leverage"), connection_id));
        }
    });
    return list;
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::xt

namespace dudovevo::xt {

namespace json = boost::json;

// The wallet balance comes first and the available part second; swapping them would exchange total
// and free.
BalanceSummary read_futures_balance(const json::value& payload) {
    // The payload is the reply's "result".
    return balance_with_rest(figure(&payload, "walletBalance"), figure(&payload, "availableBalance"));
}

}  // namespace dudovevo::xt
