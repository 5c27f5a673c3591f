#include "venues/blofin/account.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/open_order_arms.hpp"

namespace dudovevo::blofin {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "orderType"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "instId");
    const double left =
        contract_size(caches, symbol) * (number_at(row, "size") - number_at(row, "filledSize"));
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v1/trade/orders-pending", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_order_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

namespace json = boost::json;

namespace {

bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

bool hedge_mode(const json::value& payload) {
    return text_is(json_member(payload, "positionMode"), "long_short_mode");
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/account/position-mode", "", ""}, .hedge = hedge_mode};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/api/v1/account/balance", "", ""); }

}  // namespace dudovevo::blofin
