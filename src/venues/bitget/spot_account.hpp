#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Bitget's replies.
namespace dudovevo::bitget {

std::vector<SpotBalanceRow> read_bitget_balance(JsonRows rows);
std::vector<SpotFill> read_bitget_fill_row(JsonRows rows);

}  // namespace dudovevo::bitget
