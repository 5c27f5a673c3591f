#include "venues/cdc/account.hpp"

#include <string>

#include "venues/open_order_arms.hpp"

namespace dudovevo::cdc {

// Resting orders of the perpetual venue.
const boost::json::value* is_cdc_perp_limit_order(RowCursor& rows) {
    while (rows.at != rows.end) {
        const boost::json::value& row = *rows.at++;
        const std::string name = text_at(row, "instrument_name");
        if (text_is(json_member(row, "order_type"), "LIMIT") && name.ends_with("-PERP")) return &row;
    }
    return nullptr;
}

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "private/get-open-orders", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload,
                                       [[maybe_unused]] const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_found_rows(json_member(payload, "data"), is_cdc_perp_limit_order,
                           [connection_id](const boost::json::value& row) {
                               return new_order_row(
                                   connection_id, text_at(row, "order_id"), text_at(row, "instrument_name"),
                                   text_is(json_member(row, "side"), "BUY"), number_at(row, "limit_price"),
                                   number_at(row, "quantity") - number_at(row, "cumulative_quantity"));
                           });
}

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "private/user-balance", "", ""}, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

}  // namespace dudovevo::cdc
