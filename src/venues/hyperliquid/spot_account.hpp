#pragma once

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <string_view>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Hyperliquid's replies.
namespace dudovevo::hyperliquid {

std::vector<SpotBalanceRow> read_hyperliquid_spot_balance(JsonRows rows);
// Only the rows whose "coin" is `wanted`.
std::vector<SpotFill> read_hyperliquid_fill_row(JsonRows rows, std::string_view wanted);
// The elements whose "coin" has neither "@" nor "/": Hyperliquid marks its spot fills so.
std::vector<const boost::json::value*> is_row_for_coin(const boost::json::array& rows);

}  // namespace dudovevo::hyperliquid
