#pragma once

#include <compare>
#include <cstddef>

#include "pnl/closed_trade.hpp"

namespace dudovevo {

// Whether the trade passes every bound of the filter; the symbol text is already trimmed and
// upper-cased and is looked for inside the upper-cased stored symbol.
bool trade_matches_filter(const TradeFilter& filter, const ClosedTrade& trade);

// The order of the trades table by a column: 1 symbol, 2 long, 3 qty, 4 volume_usd, 5 entry_price,
// 6 exit_price, 7 percent, 8 net_pnl, 9 fee, any other close_ms. Numbers compare in IEEE total order;
// descending reverses the key's order.
std::weak_ordering compare_closed_trades(const ClosedTrade& a, const ClosedTrade& b, std::size_t column,
                                         bool ascending);

}  // namespace dudovevo
