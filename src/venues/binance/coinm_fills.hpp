#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/fill_steps.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::binance {

// The coin-margined fills: the symbols of the income history, then each symbol's trades in windows of
// seven days, one request of up to 1000 rows each.
inline constexpr std::int64_t kFillWindowMs = 604'800'000;
inline constexpr std::size_t kFillPageRows = 1000;

SignedCall coinm_income_call(std::int64_t start_ms);
// The sorted, distinct, non-empty "symbol" texts of an income payload.
std::vector<std::string> income_symbols(const boost::json::value& payload);
SignedCall coinm_trades_call(const std::string& symbol, TimeWindow window);
// A contract is worth 100 USD for the BTCUSD contracts and 10 USD for every other.
FillPage read_coinm_fills(const boost::json::value& payload, const std::string& symbol);

boost::asio::awaitable<Result<FillList>> coinm_fills(VenueSession& session, std::int64_t start_ms,
                                                     std::int64_t now_ms);

}  // namespace dudovevo::binance
