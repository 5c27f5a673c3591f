/*
 * Requests Gate's closed futures positions and sums their realized results and fees into
 * PnlTotals.
 */
#include "venues/gate/pnl.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::gate {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    // Gate's "from" is in seconds: 1700000000123 ms becomes 1700000000. The query already limits
    // the start, so the reader ignores start_ms.
    return SignedCall{"GET", "/futures/usdt/position_close",
                      "from=" + std::to_string(start_ms / 1000) + "&limit=100", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    return pnl_row_totals(json_array(&payload), kPnlPageLimit, [](PnlTotals& t, const json::value& row) {
        add_closed_position(t, row, {"pnl_pnl", "pnl_fund"}, {"pnl_fee"});
    });
}

}  // namespace dudovevo::gate
