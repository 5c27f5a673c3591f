#include "venues/xt/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::xt {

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

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    auto array = position_row_array(&payload);
    if (!array) return array.error();
    OpenPositionList list;
    // The order road reads the open size per side; it is rebuilt whole under its lock.
    caches.refill_side_sizes([&](ByName<SideSizes>& sizes) {
        if (*array == nullptr) return;
        for (const json::value& row : **array) {
            const PositionFields f(row);
            const double amount = f.n("positionSize");
            if (amount == 0.0) continue;
            std::string symbol = f.t("symbol");
            const bool is_long = f.is("positionSide", "LONG");
            SideSizes& side = sizes[symbol];
            (is_long ? side.long_size : side.short_size) += amount;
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
