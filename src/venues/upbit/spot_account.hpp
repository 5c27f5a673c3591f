#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Upbit's replies.
namespace dudovevo::upbit {

std::vector<SpotBalanceRow> read_upbit_balance(JsonRows rows);

}  // namespace dudovevo::upbit
