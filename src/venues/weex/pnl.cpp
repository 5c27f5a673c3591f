/*
 * Requests user trades from a start time and folds the reply's rows into running profit and fee
 * totals.
 */
#include "venues/weex/pnl.hpp"

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::weex {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/capi/v3/userTrades", "startTime=" + std::to_string(start_ms) + "&limit=100",
                      ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    return pnl_row_totals(json_array(&payload), kPnlPageLimit, [](PnlTotals& t, const json::value& row) {
        // The fee is added as a magnitude: -0.5 and 0.5 both count as 0.5.
        add_fill_pnl(t, figure(&row, "realizedPnl"), std::fabs(figure(&row, "commission")));
    });
}

}  // namespace dudovevo::weex
