#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of LBank's replies.
namespace dudovevo::lbank {

std::vector<SpotBalanceRow> read_lbank_balance(JsonRows rows);

}  // namespace dudovevo::lbank
