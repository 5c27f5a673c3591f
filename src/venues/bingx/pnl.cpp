/*
 * Asks BingX for the futures income since a start time and sums the returned rows into totals.
 */
#include "venues/bingx/pnl.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::bingx {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    // The limit must stay equal to kPnlPageLimit, which read_realized_pnl passes on as the page
    // size.
    return SignedCall{"GET", "/openApi/swap/v2/user/income",
                      "startTime=" + std::to_string(start_ms) + "&limit=1000", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    return pnl_row_totals(json_array(&payload), kPnlPageLimit, [](PnlTotals& t, const json::value& row) {
        // Fees come as negative income.
        add_income_row(t, row, figure(&row, "income"), "TRADING_FEE");
    });
}

}  // namespace dudovevo::bingx
