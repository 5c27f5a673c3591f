#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of KuCoin's replies.
namespace dudovevo::kucoin {

std::vector<SpotBalanceRow> read_kucoin_balance(JsonRows rows);
std::vector<SpotFill> read_kucoin_fill_row(JsonRows rows);

}  // namespace dudovevo::kucoin
