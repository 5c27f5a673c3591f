#include "venues/venue_labels.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "venues/venue_registry.hpp"

namespace dudovevo {

namespace {

using Label = std::pair<std::string_view, std::string_view>;

constexpr std::array<Label, 34> kShortLabels = {{
    {"xt_usdt", "XT"},
    {"xt_spot", "XT Spot"},
    {"hl_spot", "HyperLiquid Spot"},
    {"hyperliquid", "HyperLiquid"},
    {"okx_swap", "OKX"},
    {"okx_spot", "OKX Spot"},
    {"htx_linear", "HTX"},
    {"htx_spot", "HTX Spot"},
    {"gate_usdt", "Gate"},
    {"gate_spot", "Gate Spot"},
    {"bingx_swap", "BingX"},
    {"bingx_spot", "BingX Spot"},
    {"bitget_usdt", "Bitget"},
    {"bitget_spot", "Bitget Spot"},
    {"kraken_perp", "Kraken"},
    {"kraken_spot", "Kraken Spot"},
    {"whitebit_usdt", "Whitebit"},
    {"whitebit_spot", "Whitebit Spot"},
    {"bitfinex_perp", "Bitfinex"},
    {"bitfinex_spot", "Bitfinex Spot"},
    {"cdc_perp", "Crypto.com"},
    {"cdc_spot", "Crypto.com Spot"},
    {"kucoin_spot", "KuCoin Spot"},
    {"lbank_spot", "LBank Spot"},
    {"mexc_usdt", "MEXC"},
    {"weex_usdt", "WEEX"},
    {"grvt_perp", "Grvt"},
    {"upbit_krw", "UpBit"},
    {"blofin_usdt", "Blofin"},
    {"phemex_usdt", "Phemex"},
    {"bithumb_krw", "Bithumb"},
    {"bitunix_usdt", "Bitunix"},
    {"orangex_usdt", "OrangeX"},
    {"binance_coinm", "Binance COIN-M"},
}};

constexpr std::array<std::string_view, 13> kPrivateStreamVenues = {
    "xt_usdt",       "phemex_usdt",   "kraken_perp",  "hyperliquid", "mexc_usdt",
    "weex_usdt",     "grvt_perp",     "htx_linear",   "cdc_perp",    "orangex_usdt",
    "whitebit_usdt", "binance_coinm", "bitfinex_perp"};

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view venue_short_label(std::string_view venue_id) {
    const auto it = std::find_if(kShortLabels.begin(), kShortLabels.end(),
                                 [venue_id](const Label& l) { return l.first == venue_id; });
    // kucoin_usdt has no entry of its own: it is the fallback.
    return it == kShortLabels.end() ? std::string_view{"KuCoin"} : it->second;
}

bool lacks_private_stream(std::string_view venue_id) {
    return std::find(kPrivateStreamVenues.begin(), kPrivateStreamVenues.end(), venue_id) ==
           kPrivateStreamVenues.end();
}

std::string venue_badge(std::string_view venue_id) {
    const VenueInfo* venue = find_venue(venue_id);
    if (venue == nullptr) return "?";
    std::string badge{venue->code};
    badge += ' ';
    badge += venue->kind;
    return badge;
}

std::string base_coin(std::string_view symbol) {
    const auto sep = symbol.find_first_of("_-/");
    if (sep != std::string_view::npos) return std::string{symbol.substr(0, sep)};
    if (ends_with(symbol, "USDT") || ends_with(symbol, "USDC"))
        return std::string{symbol.substr(0, symbol.size() - 4)};
    return std::string{symbol};
}

}  // namespace dudovevo
