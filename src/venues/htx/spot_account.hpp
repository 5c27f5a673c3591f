#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of HTX's replies.
namespace dudovevo::htx {

// HTX lists one row per coin and type: one row per upper-cased coin, total over every type, free over
// "trade".
std::vector<SpotBalanceRow> read_htx_balance_sums(JsonRows rows);
std::vector<SpotFill> read_htx_fill_row(JsonRows rows);

}  // namespace dudovevo::htx
