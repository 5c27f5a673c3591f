/*
 * Reads HTX's spot balance and fill rows into the shared row types; a null row list gives an empty
 * vector, not an error.
 */
#include "venues/htx/spot_account.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::htx {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_htx_balance_sums(JsonRows rows) {
    std::vector<SpotBalanceRow> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        std::string coin = upper_case(json_text(json_member(row, "currency")));
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& r) { return r.coin == coin; });
        // Coins keep the order of their first appearance. A "usdt" row of type "trade" with 5 and
        // another of type "frozen" with 2 end as one USDT row, total 7 and free 5.
        if (it == out.end()) it = out.insert(out.end(), SpotBalanceRow{std::move(coin), 0.0, 0.0});
        const double balance = row_number(row, "balance");
        it->total += balance;
        if (is_json_text(json_member(row, "type"), "trade")) it->free += balance;
    }
    return out;
}

std::vector<SpotFill> read_htx_fill_row(JsonRows rows) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        // The side is the prefix of the type, as in "buy-limit"; any other prefix reads as a sell.
        const bool buy = json_text(json_member(row, "type")).starts_with("buy");
        out.push_back(
            {row_number(row, "price"), row_number(row, "filled-amount"), buy, row_number(row, "created-at")});
    }
    return out;
}

}  // namespace dudovevo::htx
