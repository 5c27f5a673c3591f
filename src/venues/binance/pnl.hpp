#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.hpp"
#include "market/pnl_totals.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::binance {

// Rows of one income page, USD-M and COIN-M alike.
inline constexpr std::size_t kIncomePageLimit = 1000;

// One page of a USD-M income type: the sum of its "income" texts and the number of its rows; a body
// that is no JSON list is an empty page.
struct IncomePage {
    double sum = 0.0;
    std::size_t rows = 0;
};
IncomePage read_income_page(std::string_view body);

// The COIN-M income since `start_ms`; its coin amounts count at the mark prices of the premium index.
SignedCall coinm_pnl_call(std::int64_t start_ms);
PnlTotals read_coinm_pnl(const boost::json::value& income, const boost::json::value& marks);
// The income, then the prices; a failed price list fails the whole.
boost::asio::awaitable<Result<PnlTotals>> coinm_realized_pnl(VenueSession& session, std::int64_t start_ms);

}  // namespace dudovevo::binance
