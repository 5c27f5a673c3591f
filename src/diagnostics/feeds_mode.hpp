#pragma once

#include <array>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/runtime.hpp"
#include "market/book_state.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// One probed feed: a venue and its BTC instrument in the venue's own spelling.
struct FeedProbePair {
    std::string_view venue_id;
    std::string_view symbol;
};

// clang-format off
inline constexpr std::array<FeedProbePair, 41> FEED_PROBE_PAIRS = {{
    {"binance_spot", "BTCUSDT"},        {"aster_usdm", "BTCUSDT"},       {"bybit_spot", "BTCUSDT"},
    {"okx_swap", "BTC-USDT-SWAP"},      {"okx_spot", "BTC-USDT"},        {"bitget_usdt", "BTCUSDT"},
    {"bitget_spot", "BTCUSDT"},         {"gate_usdt", "BTC_USDT"},       {"gate_spot", "BTC_USDT"},
    {"mexc_usdt", "BTC_USDT"},          {"kucoin_usdt", "XBTUSDTM"},     {"kucoin_spot", "BTC-USDT"},
    {"bingx_swap", "BTC-USDT"},         {"bingx_spot", "BTC-USDT"},      {"htx_linear", "BTC-USDT"},
    {"htx_spot", "btcusdt"},            {"hyperliquid", "BTC"},          {"phemex_usdt", "BTCUSDT"},
    {"blofin_usdt", "BTC-USDT"},        {"xt_usdt", "btc_usdt"},         {"xt_spot", "btc_usdt"},
    {"bitunix_usdt", "BTCUSDT"},        {"whitebit_spot", "BTC_USDT"},   {"whitebit_usdt", "BTC_PERP"},
    {"bitfinex_spot", "tBTCUSD"},       {"kraken_spot", "BTC/USD"},      {"kraken_perp", "PF_XBTUSD"},
    {"cdc_perp", "BTCUSD-PERP"},        {"cdc_spot", "BTC_USDT"},        {"upbit_krw", "KRW-BTC"},
    {"bithumb_krw", "BTC_KRW"},         {"lbank_spot", "btc_usdt"},      {"orangex_usdt", "BTC-USDT-PERPETUAL"},
    {"ourbit_usdt", "BTC_USDT"},        {"lighter_perp", "BTC"},         {"apex_usdt", "BTCUSDT"},
    {"grvt_perp", "BTC_USDT_Perp"},     {"hl_spot", "HYPE/USDC"},        {"binance_coinm", "BTCUSD_PERP"},
    {"bitfinex_perp", "tBTCF0:USTF0"},  {"weex_usdt", "BTCUSDT"},
}};
// clang-format on

// The rows to probe: all of them without venue ids, else the rows of the named venues in table
// order, each once. Ids that name no row are ignored.
std::vector<FeedProbePair> select_feed_probe_rows(std::span<const std::string> venue_ids);

// The metadata line of a row from its venue's loaded list: "symbols ERROR {}", or the row count and
// the instrument's filters ("{} instr, BTC: tick {} step {} mult {}", or "... BTC: NOT FOUND").
// `unit_multiplier`: the list counts in coins (Binance style, Bybit), so the multiplier reads "1".
std::string feed_metadata_line(const Result<std::vector<VenueInstrument>>& list, std::string_view symbol,
                               bool unit_multiplier);

// Loads each row's instrument list in turn, one request after the other, and returns one metadata
// line per row, in order. Prints nothing.
boost::asio::awaitable<std::vector<std::string>> run_feeds_mode(std::vector<FeedProbePair> rows);

// "{:<13} {:<14} bid {} ask {} lv {}/{} trades {:>4} last {} {}| {}\n" for a row's book as it is;
// "CROSSED " before "| " when the best bid reaches the best ask.
std::string feed_status_line(const FeedProbePair& row, const BookState& book, std::string_view metadata);

// `--feeds [venue id]...` with the feeds given `wait` before the status lines; `args` start with
// the option.
int run_feeds_probe(Runtime& rt, std::span<const std::string> args, std::chrono::milliseconds wait);

// `--feeds`: the probe with a 10 s wait. The exit status is always 0.
int feeds_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
