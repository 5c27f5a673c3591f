#include "venues/bitfinex/account.hpp"

#include <cmath>
#include <string>

#include "venues/open_order_arms.hpp"

namespace dudovevo::bitfinex {

// Resting orders of the perpetual venue.
const boost::json::value* is_bitfinex_perp_limit_order(RowCursor& rows) {
    while (rows.at != rows.end) {
        const boost::json::value& row = *rows.at++;
        if (!row.is_array()) continue;
        const std::string symbol = json_text(json_element(&row, 3));
        if (symbol.find("F0:") != std::string::npos && text_is(json_element(&row, 8), "LIMIT")) return &row;
    }
    return nullptr;
}

OpenOrdersArm perp_open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "/v2/auth/r/orders", "", ""}, .read = read_perp_open_orders};
}

Result<OpenOrderList> read_perp_open_orders(const boost::json::value& payload,
                                            [[maybe_unused]] const VenueCaches& caches,
                                            std::uint32_t connection_id) {
    return read_found_rows(&payload, is_bitfinex_perp_limit_order,
                           [connection_id](const boost::json::value& row) {
                               const double amount = json_number(json_element(&row, 6));
                               return new_order_row(connection_id, json_text(json_element(&row, 0)),
                                                    json_text(json_element(&row, 3)), amount > 0,
                                                    json_number(json_element(&row, 16)), std::fabs(amount));
                           });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("POST", "/v2/auth/r/wallets", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("POST", "/v2/auth/r/wallets", "", ""); }

}  // namespace dudovevo::bitfinex
