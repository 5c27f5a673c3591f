#include "venues/okx/pnl.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

namespace {

// A time as a number, whole milliseconds, saturating; not-a-number as 0.
std::int64_t whole_ms(double ms) {
    if (std::isnan(ms)) return 0;
    constexpr double kTop = 9223372036854775808.0;  // 2^63
    if (ms >= kTop) return std::numeric_limits<std::int64_t>::max();
    if (ms < -kTop) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ms);
}

}  // namespace

SignedCall pnl_call(std::int64_t start_ms) {
    (void)start_ms;
    return SignedCall{"GET", "/api/v5/account/positions-history", "instType=SWAP&limit=100", ""};
}

PnlTotals read_realized_pnl(const json::value& payload, std::int64_t start_ms) {
    return pnl_row_totals(json_array(&payload), kPnlPageLimit,
                          [start_ms](PnlTotals& t, const json::value& row) {
                              // The venue takes no time in this request: older positions are left out here.
                              if (whole_ms(figure(&row, "uTime")) >= start_ms)
                                  add_closed_position(t, row, {"pnl", "fundingFee"}, {"fee"});
                          });
}

}  // namespace dudovevo::okx
