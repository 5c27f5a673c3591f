/*
 * Maps spot balance and fill rows to the shared row types by naming the venue's JSON members. The
 * shared readers do this for balances and general fills, while the entry-price buys are picked out
 * by a loop here.
 */
#include "venues/binance/spot_account.hpp"

#include <span>

#include "core/json.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_asset_balance(JsonRows rows) {
    return read_balance_rows(rows, {"asset", false, {"free", "locked"}, {"free"}});
}

std::vector<SpotFill> read_binance_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"price", "qty", "isBuyer", {}, "time"});
}

std::vector<BuyFill> read_binance_spot_fill(std::span<const json::value> rows) {
    std::vector<BuyFill> out;
    for (const auto& row : rows) {
        // Rows that are not buys are dropped, so the result can be shorter than rows, or empty;
        // the buys keep their order.
        if (is_json_true(json_member(row, "isBuyer")))
            out.push_back({row_number(row, "price"), row_number(row, "qty")});
    }
    return out;
}

bool compare_by_time(const json::value& a, const json::value& b) { return newer_by(a, b, "time"); }

}  // namespace dudovevo::binance
