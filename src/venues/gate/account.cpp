#include "venues/gate/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/open_order_arms.hpp"

namespace dudovevo::gate {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    std::string symbol = text_at(row, "contract");
    const double left = std::fabs(number_at(row, "left")) * contract_size(caches, symbol);
    return new_order_row(connection_id, text_at(row, "id"), std::move(symbol), number_at(row, "size") > 0,
                         number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/futures/usdt/orders", "status=open", ""},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_order_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

namespace json = boost::json;

namespace {

bool is_true(const json::value* v) { return v != nullptr && v->is_bool() && v->as_bool(); }

bool hedge_mode(const json::value& payload) { return is_true(json_member(payload, "in_dual_mode")); }

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{
        .call = {"GET", "/futures/usdt/accounts", "", ""}, .hedge = hedge_mode, .keeps_account_ref = true};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/futures/usdt/accounts", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("GET", "/spot/accounts", "", ""); }

}  // namespace dudovevo::gate
