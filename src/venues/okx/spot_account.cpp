/*
 * Tells the shared row readers which members hold the coin, the amounts and the parts of a fill.
 */
#include "venues/okx/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_okx_balance(JsonRows rows) {
    return read_balance_rows(rows, {"ccy", false, {"cashBal"}, {"availBal"}});
}

std::vector<SpotFill> read_okx_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"fillPx", "fillSz", "side", "buy", "ts"});
}

}  // namespace dudovevo::okx
