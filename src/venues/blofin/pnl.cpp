/*
 * Sums realized profit and fees from Blofin's fill history, one page of at most 100 rows.
 */
#include "venues/blofin/pnl.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::blofin {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/api/v1/trade/fills-history",
                      "begin=" + std::to_string(start_ms) + "&limit=100", ""};
}

// The start time is not applied again here, since pnl_call already put it in "begin".
PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    return pnl_row_totals(json_array(&payload), kPnlPageLimit, [](PnlTotals& t, const json::value& row) {
        add_closed_position(t, row, {"fillPnl"}, {"fee"});
    });
}

}  // namespace dudovevo::blofin
