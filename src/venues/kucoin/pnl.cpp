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
    return pnl_row_totals(json_array(json_member(payload, "items")), kPnlPageLimit,
                          [](PnlTotals& t, const json::value& row) {
                              // "realisedPnl" already has the fees taken off; "pnl" stands in only when it is
                              // missing. A fee is paid, so it goes to the fees alone.
                              const json::value* realised = json_member(row, "realisedPnl");
                              t.pnl += realised != nullptr ? json_number(realised) : figure(&row, "pnl");
                              t.fees += std::fabs(figure(&row, "tradeFee"));
                              ++t.trades;
                          });
}

}  // namespace dudovevo::kucoin
