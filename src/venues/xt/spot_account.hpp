#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of XT's replies.
namespace dudovevo::xt {

std::vector<SpotBalanceRow> read_xt_balance(JsonRows rows);
std::vector<SpotFill> read_xt_fill_row(JsonRows rows);

}  // namespace dudovevo::xt
