#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Bitfinex's replies.
namespace dudovevo::bitfinex {

// The "exchange" wallet rows; an unknown available amount counts as all of the total.
std::vector<SpotBalanceRow> read_bitfinex_wallet_balance(JsonRows rows);
std::vector<SpotFill> read_bitfinex_fill_row(JsonRows rows);

}  // namespace dudovevo::bitfinex
