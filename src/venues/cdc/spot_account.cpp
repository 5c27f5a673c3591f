/*
 * Maps the venue's field names onto the shared spot readers; the fill reader applies no instrument
 * filter of its own, so the rows passed in decide what appears.
 */
#include "venues/cdc/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::cdc {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_cdc_balance(JsonRows rows) {
    return read_balance_rows(rows, {"instrument_name", false, {"quantity"}, {"quantity"}, "reserved_qty"});
}

std::vector<SpotFill> read_cdc_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"traded_price", "traded_quantity", "side", "BUY", "create_time"});
}

}  // namespace dudovevo::cdc
