#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of WhiteBIT's replies.
namespace dudovevo::whitebit {

std::vector<SpotBalanceRow> read_whitebit_balance(JsonMembers members);
std::vector<SpotFill> read_whitebit_fill_row(JsonRows rows);

}  // namespace dudovevo::whitebit
