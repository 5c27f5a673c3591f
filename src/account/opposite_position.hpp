#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "market/position_row.hpp"

namespace dudovevo {

// Advances `rest` past the next row of `symbol` (exact bytes) on the other side of an order with
// this buy flag (a buy finds a short, a sell a long) and returns a copy of it; with no such row,
// returns none and leaves `rest` empty. Rows of every connection count: the caller picks the rows.
std::optional<PositionRow> find_opposite_position(std::span<const PositionRow>& rest, std::string_view symbol,
                                                  bool is_buy);

}  // namespace dudovevo
