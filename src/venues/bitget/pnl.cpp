#include "venues/bitget/pnl.hpp"

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/api/v2/mix/position/history-position",
                      "productType=USDT-FUTURES&startTime=" + std::to_string(start_ms) + "&limit=100", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    PnlTotals totals;
    const json::array* rows = json_array(json_member(payload, "list"));
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        totals.pnl += figure(&row, "pnl") + figure(&row, "totalFunding");
        totals.fees += std::fabs(figure(&row, "openFee")) + std::fabs(figure(&row, "closeFee"));
        ++totals.trades;
    }
    totals.truncated = page_full(rows->size(), kPnlPageLimit);
    return totals;
}

}  // namespace dudovevo::bitget
