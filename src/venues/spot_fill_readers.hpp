#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "market/spot_rows.hpp"

namespace dudovevo {

// The fill row readers: each walks the rows its caller picked out of a reply, in order, and never
// fails; a missing list gives no fills.
std::vector<SpotFill> read_binance_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_bybit_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_okx_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_bitget_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_gate_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_kucoin_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_htx_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_xt_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_whitebit_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_cdc_fill_row(const boost::json::array* rows);
std::vector<SpotFill> read_bitfinex_fill_row(const boost::json::array* rows);
// Only the rows whose "pair" (Kraken, over the member values) or "coin" (Hyperliquid) is `wanted`.
std::vector<SpotFill> read_kraken_fill_row(const boost::json::object* rows, std::string_view wanted);
std::vector<SpotFill> read_hyperliquid_fill_row(const boost::json::array* rows, std::string_view wanted);

// The buys of a holding's entry price; every other row is passed over.
std::vector<BuyFill> read_binance_spot_fill(std::span<const boost::json::value> rows);
std::vector<BuyFill> read_bybit_spot_fill(std::span<const boost::json::value> rows);

// Newest first for a stable sort of raw rows by "time" or "execTime"; a row without one counts as 0.
bool compare_by_time(const boost::json::value& a, const boost::json::value& b);
bool compare_by_exec_time(const boost::json::value& a, const boost::json::value& b);

// The elements whose "coin" has neither "@" nor "/": Hyperliquid marks its spot fills so.
std::vector<const boost::json::value*> is_row_for_coin(const boost::json::array& rows);

}  // namespace dudovevo
