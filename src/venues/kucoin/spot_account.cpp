/*
 * Reads KuCoin spot balances and fills by naming the reply's keys to the shared row readers; side
 * "buy" marks a buy.
 */
#include "venues/kucoin/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_kucoin_balance(JsonRows rows) {
    return read_balance_rows(rows, {"currency", false, {"balance"}, {"available"}});
}

std::vector<SpotFill> read_kucoin_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"price", "size", "side", "buy", "createdAt"});
}

}  // namespace dudovevo::kucoin
