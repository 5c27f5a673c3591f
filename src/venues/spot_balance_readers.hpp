#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <vector>

#include "market/spot_rows.hpp"
#include "venues/spot_pair_caches.hpp"

namespace dudovevo {

// The balance row readers: each walks the rows its caller picked out of a reply, in order, and never
// fails; a missing list gives no rows.
using JsonRows = const boost::json::array*;
using JsonMembers = const boost::json::object*;

std::vector<SpotBalanceRow> read_okx_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_gate_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_kucoin_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_xt_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_hyperliquid_spot_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_upbit_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_lbank_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_bitget_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_cdc_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_asset_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_bybit_coin_balance(JsonRows rows);
std::vector<SpotBalanceRow> read_whitebit_balance(JsonMembers members);
std::vector<SpotBalanceRow> read_kraken_balance(JsonMembers members, const std::vector<SpotPairRow>& pairs);
std::vector<SpotBalanceRow> read_bitfinex_wallet_balance(JsonRows rows);
// HTX lists one row per coin and type: one row per upper-cased coin, total over every type, free over
// "trade".
std::vector<SpotBalanceRow> read_htx_balance_sums(JsonRows rows);

// A Kraken asset code as a coin: a cached pair's display base first, then the venue's X/Z prefixes.
std::string kraken_asset_coin(std::string_view code, const std::vector<SpotPairRow>& pairs);

}  // namespace dudovevo
