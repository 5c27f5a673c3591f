#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "market/balance_summary.hpp"
#include "market/pnl_totals.hpp"

namespace dudovevo::bybit {

// The futures balance: the unified account, and the contract account when the unified one is refused.
inline constexpr std::string_view kContractBalanceQuery = "accountType=CONTRACT&coin=USDT";
// The spot balance: the USDT of the unified wallet.
inline constexpr std::string_view kSpotBalanceQuery = "accountType=UNIFIED&coin=USDT";

// The figures are read only from texts.
BalanceSummary read_unified_balance(const boost::json::value& result);
BalanceSummary read_contract_balance(const boost::json::value& result);
BalanceSummary read_spot_balance(const boost::json::value& result);

// The closed positions of the linear account, one page of at most 100.
inline constexpr std::string_view kClosedPnlPath = "/v5/position/closed-pnl";
inline constexpr std::size_t kClosedPnlLimit = 100;
// The venue keeps seven days; a minute less leaves room for the clocks.
inline constexpr std::int64_t kClosedPnlSpanMs = 604'740'000;
// The start asked for: never before the span the venue keeps.
std::int64_t closed_pnl_start(std::int64_t start_ms, std::int64_t now_ms);
std::string closed_pnl_query(std::int64_t start_ms);
// The totals of one closed-pnl page; figures only from texts.
PnlTotals read_closed_pnl(const boost::json::value& result);

}  // namespace dudovevo::bybit
