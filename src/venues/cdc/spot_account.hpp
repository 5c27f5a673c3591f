#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Crypto.com's replies.
namespace dudovevo::cdc {

std::vector<SpotBalanceRow> read_cdc_balance(JsonRows rows);
std::vector<SpotFill> read_cdc_fill_row(JsonRows rows);

}  // namespace dudovevo::cdc
