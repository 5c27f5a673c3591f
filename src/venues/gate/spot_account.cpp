/*
 * Maps Gate's key names onto the shared spot readers: a balance's total takes "available" and
 * "locked", its free part "available" alone.
 */
#include "venues/gate/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::gate {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_gate_balance(JsonRows rows) {
    return read_balance_rows(rows, {"currency", false, {"available", "locked"}, {"available"}});
}

std::vector<SpotFill> read_gate_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"price", "amount", "side", "buy", "create_time_ms"});
}

}  // namespace dudovevo::gate
