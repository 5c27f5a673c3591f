#include "venues/kucoin/pnl.hpp"

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/api/v1/history-positions", "from=" + std::to_string(start_ms) + "&limit=200",
                      ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    PnlTotals totals;
    const json::array* rows = json_array(json_member(payload, "items"));
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        // "realisedPnl" already has the fees taken off; "pnl" stands in only when it is missing. A fee is
        // paid, so it goes to the fees alone.
        const json::value* realised = json_member(row, "realisedPnl");
        totals.pnl += realised != nullptr ? json_number(realised) : figure(&row, "pnl");
        totals.fees += std::fabs(figure(&row, "tradeFee"));
        ++totals.trades;
    }
    totals.truncated = page_full(rows->size(), kPnlPageLimit);
    return totals;
}

}  // namespace dudovevo::kucoin
