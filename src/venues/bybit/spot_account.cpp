/*
 * Maps the venue's field names onto shared row readers for spot balances and fills, with a
 * separate reader for buys and an ordering for raw rows by execution time.
 */
#include "venues/bybit/spot_account.hpp"

#include <span>

#include "core/json.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_bybit_coin_balance(JsonRows rows) {
    return read_balance_rows(rows, {"coin", false, {"walletBalance"}, {"walletBalance"}, "locked"});
}

std::vector<SpotFill> read_bybit_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"execPrice", "execQty", "side", "Buy", "execTime"});
}

// Rows whose side is not exactly "Buy" are skipped, and the kept rows stay in input order.
std::vector<BuyFill> read_bybit_spot_fill(std::span<const json::value> rows) {
    std::vector<BuyFill> out;
    for (const auto& row : rows) {
        if (is_json_text(json_member(row, "side"), "Buy"))
            out.push_back({row_number(row, "execPrice"), row_number(row, "execQty")});
    }
    return out;
}

bool compare_by_exec_time(const json::value& a, const json::value& b) { return newer_by(a, b, "execTime"); }

}  // namespace dudovevo::bybit
