#pragma once

#include <vector>

#include "market/vornex_fill.hpp"
#include "pnl/closed_trade.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// The round trips of the Vornex fills: opening and closing fills of one symbol and side are paired in
// time order and one row is made each time the position is closed out. Newest close first; the caller
// fills in connection_id.
std::vector<ClosedTrade> fold_vornex_fills(const std::vector<VornexFill>& fills,
                                           const InstrumentCatalog::List& instruments);

}  // namespace dudovevo
