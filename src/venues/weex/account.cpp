#include "venues/weex/account.hpp"

#include <optional>
#include <string>
#include <utility>

#include "venues/open_order_arms.hpp"

namespace dudovevo::weex {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "type"), "LIMIT")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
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
    return read_order_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/capi/v3/account/balance", "", ""); }

}  // namespace dudovevo::weex
