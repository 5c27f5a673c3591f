#include "venues/venue_registry.hpp"

#include <algorithm>
#include <array>

namespace dudovevo {

namespace {

constexpr std::array<VenueInfo, 44> kVenues = {{
    {"vornex", "Vornex: Futures", "VN", "F", 1},
    {"binance_usdm", "Binance: USDT Futures", "BN", "F", 1},
    {"binance_spot", "Binance: Spot", "BN", "S", 1},
    {"bybit_linear", "Bybit: USDT Perpetual", "BB", "F", 1},
    {"bybit_spot", "Bybit: Spot", "BB", "S", 1},
    {"okx_swap", "OKX: Futures", "OK", "F", 1},
    {"okx_spot", "OKX: Spot", "OK", "S", 1},
    {"bitget_usdt", "Bitget: Futures", "BG", "F", 1},
    {"bitget_spot", "Bitget: Spot", "BG", "S", 1},
    {"gate_usdt", "Gate: Futures", "GT", "F", 1},
    {"gate_spot", "Gate: Spot", "GT", "S", 1},
    {"mexc_usdt", "MEXC: Futures", "MX", "F", 1},
    {"kucoin_usdt", "KuCoin: USDT Futures", "KC", "F", 1},
    {"kucoin_spot", "KuCoin: Spot", "KC", "S", 1},
    {"bingx_swap", "BingX: Futures", "BX", "F", 1},
    {"bingx_spot", "BingX: Spot", "BX", "S", 1},
    {"htx_linear", "HTX: Futures", "HT", "F", 1},
    {"htx_spot", "HTX: Spot", "HT", "S", 1},
    {"hyperliquid", "HyperLiquid: Futures", "HL", "F", 1},
    {"aster_usdm", "AsterDex: Futures", "AS", "F", 1},
    {"hl_spot", "HyperLiquid: Spot", "HL", "S", 1},
    {"phemex_usdt", "Phemex: Futures", "PH", "F", 1},
    {"blofin_usdt", "Blofin: Futures", "BF", "F", 1},
    {"xt_usdt", "XT: Futures", "XT", "F", 1},
    {"xt_spot", "XT: Spot", "XT", "S", 1},
    {"bitunix_usdt", "Bitunix: Futures", "BU", "F", 1},
    {"whitebit_usdt", "Whitebit: Futures", "WB", "F", 1},
    {"whitebit_spot", "Whitebit: Spot", "WB", "S", 1},
    {"bitfinex_spot", "Bitfinex: Spot", "BI", "S", 1},
    {"kraken_perp", "Kraken: Futures", "KR", "F", 1},
    {"kraken_spot", "Kraken: Spot", "KR", "S", 1},
    {"cdc_perp", "Crypto.com: Futures", "CC", "F", 1},
    {"cdc_spot", "Crypto.com: Spot", "CC", "S", 1},
    {"upbit_krw", "UpBit: Spot KRW", "UP", "S", 1},
    {"bithumb_krw", "Bithumb: Spot KRW", "BH", "S", 1},
    {"lbank_spot", "LBank: Spot", "LB", "S", 1},
    {"orangex_usdt", "OrangeX: Futures", "OX", "F", 1},
    {"ourbit_usdt", "Ourbit: Futures", "OB", "F", 0},
    {"lighter_perp", "Lighter: Futures", "LT", "F", 0},
    {"apex_usdt", "ApexOmni: Futures", "AP", "F", 0},
    {"grvt_perp", "Grvt: Futures", "GV", "F", 1},
    {"binance_coinm", "Binance: COIN-M Futures", "BN", "F", 1},
    {"bitfinex_perp", "Bitfinex: Futures", "BI", "F", 1},
    {"weex_usdt", "WEEX: Futures", "WX", "F", 1},
}};

}  // namespace

std::span<const VenueInfo> venue_registry() { return kVenues; }

const VenueInfo* find_venue(std::string_view id) {
    const auto it =
        std::find_if(kVenues.begin(), kVenues.end(), [id](const VenueInfo& v) { return v.id == id; });
    return it == kVenues.end() ? nullptr : &*it;
}

std::string_view normalize_venue_id(std::string_view saved_id) {
    const VenueInfo* venue = find_venue(saved_id);
    return venue != nullptr ? venue->id : kVenues.front().id;
}

}  // namespace dudovevo
