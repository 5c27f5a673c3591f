/*
 * Reads LBank spot balances from "free" and "locked", with "free" alone as available.
 */
#include "venues/lbank/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::lbank {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_lbank_balance(JsonRows rows) {
    return read_balance_rows(rows, {"asset", true, {"free", "locked"}, {"free"}});
}

}  // namespace dudovevo::lbank
