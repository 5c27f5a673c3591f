/*
 * Holds the fixed table behind the exchange picker. Each exchange has a constexpr array of its
 * markets, and kGroups joins a name and a short code to a span over that array. All of it has
 * static storage, so the span from exchange_groups and the spans inside it stay valid for the
 * whole run and can be kept. The order of rows and of markets is the order a reader of the table
 * sees.
 */
#include "venues/exchange_groups.hpp"

#include <array>

namespace dudovevo {

namespace {

using M = ExchangeMarket;

// Spot comes first here, while the other exchanges that list both kinds put futures first. Margin
// and Alpha hold nullopt, so a reader must test the venue before using it.
constexpr M kBinance[] = {{"Spot", VenueId::BinanceSpot},
                          {"USDT Futures", VenueId::BinanceUsdm},
                          {"COIN-M Futures", VenueId::BinanceCoinm},
                          {"Margin", std::nullopt},
                          {"Alpha (View Only)", std::nullopt}};
constexpr M kBybit[] = {{"USDT Perpetual", VenueId::BybitLinear}, {"Spot", VenueId::BybitSpot}};
constexpr M kGate[] = {{"Futures", VenueId::GateUsdt}, {"Spot", VenueId::GateSpot}};
constexpr M kOkx[] = {{"Futures", VenueId::OkxSwap}, {"Spot", VenueId::OkxSpot}};
constexpr M kBitget[] = {{"Futures", VenueId::BitgetUsdt}, {"Spot", VenueId::BitgetSpot}};
constexpr M kKucoin[] = {{"USDT Futures", VenueId::KucoinUsdt}, {"Spot", VenueId::KucoinSpot}};
constexpr M kMexc[] = {{"Futures", VenueId::MexcUsdt}, {"Spot", std::nullopt}};
constexpr M kBingx[] = {{"Futures", VenueId::BingxSwap}, {"Spot", VenueId::BingxSpot}};
constexpr M kHtx[] = {{"Futures", VenueId::HtxLinear}, {"Spot", VenueId::HtxSpot}};
constexpr M kHyperliquid[] = {{"Futures", VenueId::Hyperliquid}, {"Spot", VenueId::HlSpot}};
constexpr M kAster[] = {{"Futures", VenueId::AsterUsdm}, {"Spot", std::nullopt}};
// The first market has no venue and the second has one, so code must not take the first entry as
// the usable one.
constexpr M kLbank[] = {{"Futures", std::nullopt}, {"Spot", VenueId::LbankSpot}};
constexpr M kUpbit[] = {{"Spot KRW", VenueId::UpbitKrw}};
constexpr M kLighter[] = {{"Futures", VenueId::LighterPerp}};
constexpr M kXt[] = {{"Futures", VenueId::XtUsdt}, {"Spot", VenueId::XtSpot}};
// A group can have markets and still offer nothing to connect to; kCoinw is the other such case.
constexpr M kEdgex[] = {{"Futures", std::nullopt}};
constexpr M kBitunix[] = {{"Futures", VenueId::BitunixUsdt}, {"Spot", std::nullopt}};
constexpr M kOurbit[] = {{"Futures", VenueId::OurbitUsdt}, {"Spot", std::nullopt}};
constexpr M kBlofin[] = {{"Futures", VenueId::BlofinUsdt}};
constexpr M kWhitebit[] = {{"Futures", VenueId::WhitebitUsdt}, {"Spot", VenueId::WhitebitSpot}};
constexpr M kWeex[] = {{"Futures", VenueId::WeexUsdt}, {"Spot", std::nullopt}};
constexpr M kPhemex[] = {{"Futures", VenueId::PhemexUsdt}, {"Spot", std::nullopt}};
constexpr M kApex[] = {{"Futures", VenueId::ApexUsdt}};
constexpr M kBitfinex[] = {{"Futures", VenueId::BitfinexPerp}, {"Spot", VenueId::BitfinexSpot}};
constexpr M kOrangex[] = {{"Futures", VenueId::OrangexUsdt}};
constexpr M kKraken[] = {{"Futures", VenueId::KrakenPerp}, {"Spot", VenueId::KrakenSpot}};
constexpr M kBithumb[] = {{"Spot KRW", VenueId::BithumbKrw}};
constexpr M kCoinw[] = {{"Futures", std::nullopt}, {"Spot", std::nullopt}};
constexpr M kGrvt[] = {{"Futures", VenueId::GrvtPerp}};
constexpr M kCdc[] = {{"Futures", VenueId::CdcPerp}, {"Spot", VenueId::CdcSpot}};
constexpr M kVornex[] = {{"Futures", VenueId::Vornex}};

// The count is part of the type: a 32nd row would not compile, but removing a row without lowering
// 31 would leave an empty group at the end. Change the number together with the rows. The codes
// are all distinct and should stay so: Blofin holds BF, which is why Bitfinex has BI.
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
