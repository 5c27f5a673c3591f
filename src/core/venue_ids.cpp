/*
 * Answers yes-or-no questions about a venue by looking up its text id in fixed lists. Both
 * questions share one linear, exact, case-sensitive search, and an id found in no list simply
 * gives false.
 */
#include "core/venue_ids.hpp"

#include <algorithm>
#include <array>

namespace dudovevo {

namespace {

// The ids must be spelled as in the stored id table, since nothing at compile time links the two.
// The order does not matter to the search. The array size has to follow the number of ids: set too
// high, it would leave empty entries that match an empty id.
constexpr std::array<std::string_view, 40> kTradingVenues = {
    "binance_usdm", "bybit_linear",  "bitunix_usdt",  "orangex_usdt",  "binance_spot",  "aster_usdm",
    "bingx_swap",   "htx_linear",    "bybit_spot",    "xt_spot",       "hl_spot",       "bingx_spot",
    "lbank_spot",   "okx_spot",      "cdc_spot",      "htx_spot",      "whitebit_spot", "bitfinex_spot",
    "gate_spot",    "upbit_krw",     "bitget_spot",   "kucoin_spot",   "kraken_spot",   "bithumb_krw",
    "xt_usdt",      "okx_swap",      "cdc_perp",      "gate_usdt",     "mexc_usdt",     "weex_usdt",
    "grvt_perp",    "whitebit_usdt", "binance_coinm", "bitfinex_perp", "bitget_usdt",   "kucoin_usdt",
    "blofin_usdt",  "phemex_usdt",   "kraken_perp",   "hyperliquid"};

// Each id here is in kTradingVenues as well; keep it so when adding one, because the two lists are
// searched independently.
constexpr std::array<std::string_view, 9> kPassphraseVenues = {"okx_swap",    "okx_spot",    "weex_usdt",
                                                               "grvt_perp",   "bitget_usdt", "kucoin_usdt",
                                                               "blofin_usdt", "bitget_spot", "kucoin_spot"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool venue_has_trading(std::string_view venue_id) { return listed(kTradingVenues, venue_id); }

bool venue_needs_passphrase(std::string_view venue_id) { return listed(kPassphraseVenues, venue_id); }

}  // namespace dudovevo
