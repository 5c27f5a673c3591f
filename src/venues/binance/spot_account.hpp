#pragma once

#include <boost/json/value.hpp>
#include <span>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Binance's replies.
namespace dudovevo::binance {

// The "asset"/"free"/"locked" rows of the Binance-shaped balance replies.
std::vector<SpotBalanceRow> read_asset_balance(JsonRows rows);
std::vector<SpotFill> read_binance_fill_row(JsonRows rows);
// The buys of a holding's entry price; every other row is passed over.
std::vector<BuyFill> read_binance_spot_fill(std::span<const boost::json::value> rows);
// Newest first for a stable sort of raw rows by "time"; a row without one counts as 0.
bool compare_by_time(const boost::json::value& a, const boost::json::value& b);

}  // namespace dudovevo::binance
