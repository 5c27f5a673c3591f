#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/spot_row_shapes.hpp"

// The spot balance and fill rows of Kraken's replies.
namespace dudovevo::kraken {

std::vector<SpotBalanceRow> read_kraken_balance(JsonMembers members, const std::vector<SpotPairRow>& pairs);
// A Kraken asset code as a coin: a cached pair's display base first, then the venue's X/Z prefixes.
std::string kraken_asset_coin(std::string_view code, const std::vector<SpotPairRow>& pairs);
// Only the rows whose "pair" is `wanted`, over the member values.
std::vector<SpotFill> read_kraken_fill_row(JsonMembers rows, std::string_view wanted);

}  // namespace dudovevo::kraken
