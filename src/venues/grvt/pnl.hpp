#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.hpp"
#include "market/pnl_totals.hpp"
#include "venues/key_check.hpp"

namespace dudovevo::grvt {

inline constexpr std::size_t kPnlPageLimit = 1000;

// The fill history of the trading account in `passphrase` since `start_ms`; the account parser's text
// when it is no number.
Result<SignedCall> pnl_call(std::string_view passphrase, std::int64_t start_ms);
PnlTotals read_realized_pnl(const boost::json::value& payload, std::int64_t start_ms);

}  // namespace dudovevo::grvt
