#include "venues/whitebit/account.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "venues/open_order_arms.hpp"

namespace dudovevo::whitebit {

// Resting orders of the futures venue.
namespace {

bool type_holds_limit(const boost::json::value& row) {
    const boost::json::value* type = json_member(row, "type");
    return type != nullptr && type->is_string() &&
           std::string_view(type->get_string()).find("limit") != std::string_view::npos;
}

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!type_holds_limit(row)) return std::nullopt;
    std::string symbol = text_at(row, "market");
    const double left = number_at(row, "left");
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "/api/v4/orders", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_order_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "/api/v4/collateral-account/summary", "", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/api/v4/collateral-account/summary", "", "");
}

BalanceCall spot_balance_call() { return signed_balance("POST", "/api/v4/trade-account/balance", "", ""); }

}  // namespace dudovevo::whitebit
