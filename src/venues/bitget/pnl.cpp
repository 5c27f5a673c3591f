/*
 * Requests Bitget's closed futures positions from a start time on and adds their rows up into
 * PnlTotals.
 */
#include "venues/bitget/pnl.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

SignedCall pnl_call(std::int64_t start_ms) {
    return SignedCall{"GET", "/api/v2/mix/position/history-position",
                      "productType=USDT-FUTURES&startTime=" + std::to_string(start_ms) + "&limit=100", ""};
}

// The start time is not needed again here, because the request already sends it as startTime.
PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    (void)start_ms;
    return pnl_row_totals(json_array(json_member(payload, "list")), kPnlPageLimit,
                          [](PnlTotals& t, const json::value& row) {
                              // The first list names the profit and funding fields, the second the
                              // two fees, which are kept apart from them.
                              add_closed_position(t, row, {"pnl", "totalFunding"}, {"openFee", "closeFee"});
                          });
}

}  // namespace dudovevo::bitget
