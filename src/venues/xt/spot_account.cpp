/*
 * Reads spot balances and fills by giving shared row readers the names of XT's keys, with "BUY"
 * marking a buy.
 */
#include "venues/xt/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::xt {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_xt_balance(JsonRows rows) {
    return read_balance_rows(rows, {"currency", true, {"totalAmount"}, {"availableAmount"}});
}

std::vector<SpotFill> read_xt_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"price", "quantity", "orderSide", "BUY", "time"});
}

}  // namespace dudovevo::xt
