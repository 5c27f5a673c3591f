#include "venues/xt/account.hpp"

#include <optional>
#include <string>
#include <utility>

#include "venues/open_order_arms.hpp"

namespace dudovevo::xt {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "orderType"), "LIMIT")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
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

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_order_rows(
        json_member(payload, "items"),
        [&caches, connection_id](const boost::json::value& row) {
            return read_futures_order(row, caches, connection_id);
        },
        100);
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/future/user/v1/balance/detail", "coin=usdt", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/future/user/v1/balance/detail", "coin=usdt", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/v4/balances", "", ""); }

}  // namespace dudovevo::xt
