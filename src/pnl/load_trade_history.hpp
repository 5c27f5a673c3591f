#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "pnl/trade_history.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// The closed trades of one connection rebuilt from its fills since `start_ms` and its open positions.
// Requests go one after another; a failed one fails the load with its text.
boost::asio::awaitable<Result<TradeLoad>> load_trade_history(ConnectionClient client,
                                                             std::uint32_t connection_id,
                                                             std::int64_t start_ms);

// The pieces of the Binance and Bybit readings.
inline constexpr std::int64_t kTradeWindowMs = 604'800'000;
inline constexpr int kBybitPagesPerWindow = 20;

// The sorted, distinct symbols the income rows name; not an array is an error.
Result<std::vector<std::string>> binance_income_symbols(const std::string& body);
std::string binance_trades_params(const std::string& symbol, std::int64_t window_start,
                                  std::int64_t window_end);
// The fills of one userTrades reply of `symbol`; not an array is an error.
Result<std::vector<FillRow>> read_binance_trades(const std::string& body, const std::string& symbol);

std::string bybit_executions_query(std::int64_t window_start, std::int64_t window_end,
                                   const std::string& cursor);
// The trade executions of one result page, and the cursor of the next (empty: none).
struct BybitExecutionPage {
    std::vector<FillRow> rows;
    std::string next_cursor;
};
BybitExecutionPage read_bybit_executions(const boost::json::value& result);

}  // namespace dudovevo
