#include "venues/kucoin/account.hpp"

#include <optional>
#include <string>
#include <utility>

#include "venues/open_order_arms.hpp"

namespace dudovevo::kucoin {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "type"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    const double left =
        contract_size(caches, symbol) * (number_at(row, "size") - number_at(row, "filledSize"));
    return new_order_row(connection_id, text_at(row, "id"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v1/orders", "status=active", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_order_rows(json_member(payload, "items"),
                           [&caches, connection_id](const boost::json::value& row) {
                               return read_futures_order(row, caches, connection_id);
                           });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/account-overview", "currency=USDT", ""}};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/account-overview", "currency=USDT", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v1/accounts", "type=trade", ""); }

}  // namespace dudovevo::kucoin
