#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of OKX's replies.
namespace dudovevo::okx {

std::vector<SpotBalanceRow> read_okx_balance(JsonRows rows);
std::vector<SpotFill> read_okx_fill_row(JsonRows rows);

}  // namespace dudovevo::okx
