#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "market/balance_summary.hpp"
#include "market/pnl_totals.hpp"
#include "pnl/finrez_summaries.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// The P&L half by the client's kind: Binance income, Bybit closed positions, the generic client's
// venue arm; a spot connection has no P&L and sends nothing.
boost::asio::awaitable<Result<PnlTotals>> fetch_connection_pnl(ConnectionClient client,
                                                               std::int64_t start_ms);

// The Binance half: realised P&L, commissions and funding, one page each; the first failed type ends
// it.
boost::asio::awaitable<Result<PnlTotals>> binance_income_pnl(std::shared_ptr<BinanceClient> client,
                                                             std::int64_t start_ms);

// One summary from the two halves: each half's figures on success, its error ("баланс: {}",
// "доходы: {}", the first 80 characters of the text) on failure, the P&L error winning; loaded.
FinrezSummary finrez_summary(const Result<BalanceSummary>& balance, const Result<PnlTotals>& pnl);

// The balance and the P&L of one connection since `start_ms`, asked for together, then stored under
// the connection's id. Started by the frame while the finrez window is open; runs to its end.
boost::asio::awaitable<void> finrez_refresh_task(ConnectionClient client,
                                                 std::shared_ptr<FinrezSummaries> summaries,
                                                 std::int64_t start_ms, std::uint32_t connection_id);

}  // namespace dudovevo
