#include "venues/gate/pnl.hpp"

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::gate {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/futures/usdt/position_close",
                      "from=" + std::to_string(start_ms / 1000) + "&limit=100", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    PnlTotals totals;
    const json::array* rows = json_array(&payload);
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        totals.pnl += figure(&row, "pnl_pnl") + figure(&row, "pnl_fund");
        totals.fees += std::fabs(figure(&row, "pnl_fee"));
        ++totals.trades;
    }
    totals.truncated = page_full(rows->size(), kPnlPageLimit);
    return totals;
}

}  // namespace dudovevo::gate
