#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Gate's replies.
namespace dudovevo::gate {

std::vector<SpotBalanceRow> read_gate_balance(JsonRows rows);
std::vector<SpotFill> read_gate_fill_row(JsonRows rows);

}  // namespace dudovevo::gate
