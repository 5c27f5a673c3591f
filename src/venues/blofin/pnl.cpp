#include "venues/blofin/pnl.hpp"

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::blofin {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/api/v1/trade/fills-history",
                      "begin=" + std::to_string(start_ms) + "&limit=100", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    PnlTotals totals;
    const json::array* rows = json_array(&payload);
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        totals.pnl += figure(&row, "fillPnl");
        totals.fees += std::fabs(figure(&row, "fee"));
        ++totals.trades;
    }
    totals.truncated = page_full(rows->size(), kPnlPageLimit);
    return totals;
}

}  // namespace dudovevo::blofin
