#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "market/fill_row.hpp"
#include "pnl/closed_trade.hpp"

namespace dudovevo {

// The closed round trips of one connection's fills, newest close first. `positions` holds the signed
// size (long positive) the venue reports now per symbol: what the fills do not explain was opened
// before them, and the trip that closes it is not reported. A spot account never goes short.
std::vector<ClosedTrade> fold_closed_trades(std::vector<FillRow> fills,
                                            const std::map<std::string, double>& positions, bool spot,
                                            std::uint32_t connection_id);

// Whether the trades window keeps the trade. The symbol test ignores ASCII case on both sides.
bool trade_matches_filter(const TradeFilter& filter, const ClosedTrade& trade);

// The order of a against b by the table's column: 1 symbol, 2 side, 3 to 9 qty, volume, entry, exit,
// percent, net result and fee, any other close time; numbers in the IEEE total order; reversed unless
// ascending.
std::weak_ordering compare_closed_trades(const ClosedTrade& a, const ClosedTrade& b, int column,
                                         bool ascending);

}  // namespace dudovevo
