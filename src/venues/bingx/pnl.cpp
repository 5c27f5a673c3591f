#include "venues/bingx/pnl.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::bingx {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/openApi/swap/v2/user/income",
                      "startTime=" + std::to_string(start_ms) + "&limit=1000", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    PnlTotals totals;
    const json::array* rows = json_array(&payload);
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        if (member_is(&row, "incomeType", "REALIZED_PNL")) {
            totals.pnl += figure(&row, "income");
            ++totals.trades;
        } else if (member_is(&row, "incomeType", "FUNDING_FEE")) {
            totals.pnl += figure(&row, "income");
        } else if (member_is(&row, "incomeType", "TRADING_FEE")) {
            // Fees come as negative income.
            totals.fees -= figure(&row, "income");
        }
    }
    totals.truncated = page_full(rows->size(), kPnlPageLimit);
    return totals;
}

}  // namespace dudovevo::bingx
