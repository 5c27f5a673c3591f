#include "venues/exchange_groups.hpp"

#include <array>

namespace dudovevo {

namespace {

using M = ExchangeMarket;

constexpr M kBinance[] = {{"Spot", "binance_spot"},
                          {"USDT Futures", "binance_usdm"},
                          {"COIN-M Futures", "binance_coinm"},
                          {"Margin", ""},
                          {"Alpha (View Only)", ""}};
constexpr M kBybit[] = {{"USDT Perpetual", "bybit_linear"}, {"Spot", "bybit_spot"}};
constexpr M kGate[] = {{"Futures", "gate_usdt"}, {"Spot", "gate_spot"}};
constexpr M kOkx[] = {{"Futures", "okx_swap"}, {"Spot", "okx_spot"}};
constexpr M kBitget[] = {{"Futures", "bitget_usdt"}, {"Spot", "bitget_spot"}};
constexpr M kKucoin[] = {{"USDT Futures", "kucoin_usdt"}, {"Spot", "kucoin_spot"}};
constexpr M kMexc[] = {{"Futures", "mexc_usdt"}, {"Spot", ""}};
constexpr M kBingx[] = {{"Futures", "bingx_swap"}, {"Spot", "bingx_spot"}};
constexpr M kHtx[] = {{"Futures", "htx_linear"}, {"Spot", "htx_spot"}};
constexpr M kHyperliquid[] = {{"Futures", "hyperliquid"}, {"Spot", "hl_spot"}};
constexpr M kAster[] = {{"Futures", "aster_usdm"}, {"Spot", ""}};
constexpr M kLbank[] = {{"Futures", ""}, {"Spot", "lbank_spot"}};
constexpr M kUpbit[] = {{"Spot KRW", "upbit_krw"}};
constexpr M kLighter[] = {{"Futures", "lighter_perp"}};
constexpr M kXt[] = {{"Futures", "xt_usdt"}, {"Spot", "xt_spot"}};
constexpr M kEdgex[] = {{"Futures", ""}};
constexpr M kBitunix[] = {{"Futures", "bitunix_usdt"}, {"Spot", ""}};
constexpr M kOurbit[] = {{"Futures", "ourbit_usdt"}, {"Spot", ""}};
constexpr M kBlofin[] = {{"Futures", "blofin_usdt"}};
constexpr M kWhitebit[] = {{"Futures", "whitebit_usdt"}, {"Spot", "whitebit_spot"}};
constexpr M kWeex[] = {{"Futures", "weex_usdt"}, {"Spot", ""}};
constexpr M kPhemex[] = {{"Futures", "phemex_usdt"}, {"Spot", ""}};
constexpr M kApex[] = {{"Futures", "apex_usdt"}};
constexpr M kBitfinex[] = {{"Futures", "bitfinex_perp"}, {"Spot", "bitfinex_spot"}};
constexpr M kOrangex[] = {{"Futures", "orangex_usdt"}};
constexpr M kKraken[] = {{"Futures", "kraken_perp"}, {"Spot", "kraken_spot"}};
constexpr M kBithumb[] = {{"Spot KRW", "bithumb_krw"}};
constexpr M kCoinw[] = {{"Futures", ""}, {"Spot", ""}};
constexpr M kGrvt[] = {{"Futures", "grvt_perp"}};
constexpr M kCdc[] = {{"Futures", "cdc_perp"}, {"Spot", "cdc_spot"}};
constexpr M kVornex[] = {{"Futures", "vornex"}};

constexpr std::array<ExchangeGroup, 31> kGroups = {{
    {"Binance", "BN", kBinance}, {"Bybit", "BB", kBybit},
    {"Gate", "GT", kGate},       {"OKX", "OK", kOkx},
    {"Bitget", "BG", kBitget},   {"KuCoin", "KC", kKucoin},
    {"MEXC", "MX", kMexc},       {"BingX", "BX", kBingx},
    {"HTX", "HT", kHtx},         {"HyperLiquid", "HL", kHyperliquid},
    {"AsterDex", "AS", kAster},  {"LBank", "LB", kLbank},
    {"UpBit", "UP", kUpbit},     {"Lighter", "LT", kLighter},
    {"XT", "XT", kXt},           {"EdgeX", "EX", kEdgex},
    {"Bitunix", "BU", kBitunix}, {"Ourbit", "OB", kOurbit},
    {"Blofin", "BF", kBlofin},   {"Whitebit", "WB", kWhitebit},
    {"WEEX", "WX", kWeex},       {"Phemex", "PH", kPhemex},
    {"ApexOmni", "AP", kApex},   {"Bitfinex", "BI", kBitfinex},
    {"OrangeX", "OX", kOrangex}, {"Kraken", "KR", kKraken},
    {"Bithumb", "BH", kBithumb}, {"CoinW", "CW", kCoinw},
    {"Grvt", "GV", kGrvt},       {"Crypto.com", "CC", kCdc},
    {"Vornex", "VN", kVornex},
}};

}  // namespace

std::span<const ExchangeGroup> exchange_groups() { return kGroups; }

}  // namespace dudovevo
