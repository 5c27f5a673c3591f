/*
 * Converts spot balances and fills into the shared row types.
 */
#include "venues/whitebit/spot_account.hpp"

#include "core/json.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo::whitebit {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_whitebit_balance(JsonMembers members) {
    std::vector<SpotBalanceRow> out;
    // Absent members give an empty list, not an error.
    if (members == nullptr) return out;
    // Sorted by name, whatever order the reply had.
    for (const auto* pair : sorted_members(*members)) {
        const json::value& row = pair->value();
        // The total is free plus frozen: 3 available and 2 frozen give 5 in total and 3 available.
        out.push_back({upper_case(pair->key()), row_number(row, "available") + row_number(row, "freeze"),
                       row_number(row, "available")});
    }
    return out;
}

// The list names the row's keys and the side value that means a buy.
std::vector<SpotFill> read_whitebit_fill_row(JsonRows rows) {
    return read_fill_rows(rows, {"price", "amount", "side", "buy", "time"});
}

}  // namespace dudovevo::whitebit
