/*
 * Reads Bitget's spot balances and fills by naming the venue's fields to shared row readers.
 */
#include "venues/bitget/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_bitget_balance(JsonRows rows) {
    // The first list takes all three parts of a balance, the second only the available part.
    return read_balance_rows(rows, {"coin", false, {"available", "frozen", "locked"}, {"available"}});
}

std::vector<SpotFill> read_bitget_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"priceAvg", "size", "side", "buy", "cTime"});
}

}  // namespace dudovevo::bitget
