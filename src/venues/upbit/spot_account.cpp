/*
 * Reads balance rows, taking balance plus locked as the total and balance as free.
 */
#include "venues/upbit/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::upbit {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_upbit_balance(JsonRows rows) {
    return read_balance_rows(rows, {"currency", true, {"balance", "locked"}, {"balance"}});
}

}  // namespace dudovevo::upbit
