#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>

#include "market/pnl_totals.hpp"
#include "venues/key_check.hpp"

namespace dudovevo::bingx {

// Rows the venue gives at most for the realised P&L request.
inline constexpr std::size_t kPnlPageLimit = 1000;

// The realised P&L request since `start_ms`, and the totals of the rows of its payload.
SignedCall pnl_call(std::int64_t start_ms);
PnlTotals read_realized_pnl(const boost::json::value& payload, std::int64_t start_ms);

}  // namespace dudovevo::bingx
