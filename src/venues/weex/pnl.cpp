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
    PnlTotals totals;
    const json::array* rows = json_array(&payload);
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        const double realised = figure(&row, "realizedPnl");
        totals.pnl += realised;
        totals.fees += std::fabs(figure(&row, "commission"));
        if (realised != 0.0) ++totals.trades;
    }
    totals.truncated = page_full(rows->size(), kPnlPageLimit);
    return totals;
}

}  // namespace dudovevo::weex
