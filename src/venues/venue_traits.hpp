#pragma once

#include <cstdint>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/venue_id.hpp"

namespace dudovevo {

enum class MarketKind : std::uint8_t { Futures, Spot };

// The folder under src/venues/ that holds what a venue speaks; sibling markets of one protocol share one.
enum class VenueFamily : std::uint8_t {
    Vornex,
    Binance,  // USD-M, spot, COIN-M and AsterDex
    Bybit,
    Okx,
    Bitget,
    Gate,
    Mexc,  // MEXC and Ourbit
    Kucoin,
    Bingx,
    Htx,
    Hyperliquid,
    Phemex,
    Blofin,
    Xt,
    Bitunix,
    Whitebit,
    Bitfinex,
    Kraken,
    Cdc,
    Upbit,
    Bithumb,
    Lbank,
    Orangex,
    Lighter,
    Apex,
    Grvt,
    Weex,
};

// How a venue's private requests are signed.
enum class SigningFamily : std::uint8_t {
    None,       // viewing only
    VornexWeb,  // the web session's cookie
    Binance,
    Bybit,
    Hyperliquid,  // wallet-signed actions
    Okx,
    Bitget,
    Blofin,
    Kucoin,
    Weex,
    Phemex,
    Gate,
    Mexc,
    Bitunix,
    Xt,
    Kraken,
    Bingx,
    Htx,
    Whitebit,
    Bitfinex,
    Lbank,
    Cdc,
    Upbit,
    Grvt,
    Orangex,
};

// Which client carries a venue's private requests.
enum class PrivateClient : std::uint8_t {
    None,       // viewing only
    VornexWeb,  // the Vornex web session
    Binance,    // the USD-M, spot and AsterDex client with its listen key
    Bybit,
    Generic,  // VenueClient: sign, send, check through the dispatch
};

// Which feed task keeps a column's book.
enum class FeedKind : std::uint8_t {
    BinanceDepth,  // diff depth synchronised with a REST snapshot; it starts its trade feed itself
    Bybit,
    Generic,  // the venue's connector and message arm
    Vornex,
};

// Everything the terminal knows about one venue that is a fact rather than code.
struct VenueTraits {
    std::string_view title;  // "Exchange: Market"
    std::string_view code;   // two capitals, shared by the venues of one exchange
    MarketKind kind;
    bool trading_supported;  // false: viewing only, every connection is view-only
    bool key_trading;        // trades through API keys and a private client (not the Vornex web session)
    bool needs_passphrase;   // a third credential; for grvt_perp the trading account id
    // Log-line prefix of the generic venue client; the venues it never serves keep the old default.
    std::string_view short_label;
    bool lacks_private_stream;  // the generic client has no private user-data stream
    VenueFamily family;
    SigningFamily signing;
    // The venue whose signing scheme, reply rule and clock the private client uses: spot venues sign
    // and are judged like their futures sibling.
    VenueId signing_venue;
    PrivateClient client;  // which client carries the private requests
    FeedKind feed;
    Endpoint rest;  // the main REST base
};

namespace venue_traits_detail {

using V = VenueId;
using F = VenueFamily;
using S = SigningFamily;
constexpr MarketKind kF = MarketKind::Futures;
constexpr MarketKind kS = MarketKind::Spot;
constexpr std::string_view kNoClientLabel = "KuCoin";

}  // namespace venue_traits_detail

constexpr VenueTraits traits(VenueId venue) {
    using namespace venue_traits_detail;
    using E = Endpoint;
    using K = FeedKind;
    using C = PrivateClient;
    // title, code, kind, trading, key trading, pass phrase, short label, lacks private stream,
    // family, signing, signing venue, private client, feed, REST base
    // clang-format off
    switch (venue) {
        case V::Vornex:
            return {"Vornex: Futures", "VN", kF, true, false, false, kNoClientLabel, true,
                    F::Vornex, S::VornexWeb, V::Vornex, C::VornexWeb, K::Vornex, E::VornexWebApi};
        case V::BinanceUsdm:
            return {"Binance: USDT Futures", "BN", kF, true, true, false, kNoClientLabel, true,
                    F::Binance, S::Binance, V::BinanceUsdm, C::Binance, K::BinanceDepth, E::BinanceUsdmRest};
        case V::BinanceSpot:
            return {"Binance: Spot", "BN", kS, true, true, false, kNoClientLabel, true,
                    F::Binance, S::Binance, V::BinanceSpot, C::Binance, K::BinanceDepth, E::BinanceSpotRest};
        case V::BybitLinear:
            return {"Bybit: USDT Perpetual", "BB", kF, true, true, false, kNoClientLabel, true,
                    F::Bybit, S::Bybit, V::BybitLinear, C::Bybit, K::Bybit, E::BybitRest};
        case V::BybitSpot:
            return {"Bybit: Spot", "BB", kS, true, true, false, kNoClientLabel, true,
                    F::Bybit, S::Bybit, V::BybitSpot, C::Bybit, K::Bybit, E::BybitRest};
        case V::OkxSwap:
            return {"OKX: Futures", "OK", kF, true, true, true, "OKX", true,
                    F::Okx, S::Okx, V::OkxSwap, C::Generic, K::Generic, E::OkxRest};
        case V::OkxSpot:
            return {"OKX: Spot", "OK", kS, true, true, true, "OKX Spot", true,
                    F::Okx, S::Okx, V::OkxSwap, C::Generic, K::Generic, E::OkxRest};
        case V::BitgetUsdt:
            return {"Bitget: Futures", "BG", kF, true, true, true, "Bitget", true,
                    F::Bitget, S::Bitget, V::BitgetUsdt, C::Generic, K::Generic, E::BitgetRest};
        case V::BitgetSpot:
            return {"Bitget: Spot", "BG", kS, true, true, true, "Bitget Spot", true,
                    F::Bitget, S::Bitget, V::BitgetUsdt, C::Generic, K::Generic, E::BitgetRest};
        case V::GateUsdt:
            return {"Gate: Futures", "GT", kF, true, true, false, "Gate", true,
                    F::Gate, S::Gate, V::GateUsdt, C::Generic, K::Generic, E::GateRest};
        case V::GateSpot:
            return {"Gate: Spot", "GT", kS, true, true, false, "Gate Spot", true,
                    F::Gate, S::Gate, V::GateUsdt, C::Generic, K::Generic, E::GateRest};
        case V::MexcUsdt:
            return {"MEXC: Futures", "MX", kF, true, true, false, "MEXC", false,
                    F::Mexc, S::Mexc, V::MexcUsdt, C::Generic, K::Generic, E::MexcRest};
        case V::KucoinUsdt:
            return {"KuCoin: USDT Futures", "KC", kF, true, true, true, "KuCoin", true,
                    F::Kucoin, S::Kucoin, V::KucoinUsdt, C::Generic, K::Generic, E::KucoinFuturesRest};
        case V::KucoinSpot:
            return {"KuCoin: Spot", "KC", kS, true, true, true, "KuCoin Spot", true,
                    F::Kucoin, S::Kucoin, V::KucoinUsdt, C::Generic, K::Generic, E::KucoinSpotRest};
        case V::BingxSwap:
            return {"BingX: Futures", "BX", kF, true, true, false, "BingX", true,
                    F::Bingx, S::Bingx, V::BingxSwap, C::Generic, K::Generic, E::BingxRest};
        case V::BingxSpot:
            return {"BingX: Spot", "BX", kS, true, true, false, "BingX Spot", true,
                    F::Bingx, S::Bingx, V::BingxSwap, C::Generic, K::Generic, E::BingxRest};
        case V::HtxLinear:
            return {"HTX: Futures", "HT", kF, true, true, false, "HTX", false,
                    F::Htx, S::Htx, V::HtxLinear, C::Generic, K::Generic, E::HtxFuturesRest};
        case V::HtxSpot:
            return {"HTX: Spot", "HT", kS, true, true, false, "HTX Spot", true,
                    F::Htx, S::Htx, V::HtxLinear, C::Generic, K::Generic, E::HtxSpotRest};
        case V::Hyperliquid:
            return {"HyperLiquid: Futures", "HL", kF, true, true, false, "HyperLiquid", false,
                    F::Hyperliquid, S::Hyperliquid, V::Hyperliquid, C::Generic, K::Generic, E::HyperliquidApi};
        case V::AsterUsdm:
            return {"AsterDex: Futures", "AS", kF, true, true, false, kNoClientLabel, true,
                    F::Binance, S::Binance, V::AsterUsdm, C::Binance, K::BinanceDepth, E::AsterRest};
        case V::HlSpot:
            return {"HyperLiquid: Spot", "HL", kS, true, true, false, "HyperLiquid Spot", true,
                    F::Hyperliquid, S::Hyperliquid, V::Hyperliquid, C::Generic, K::Generic, E::HyperliquidApi};
        case V::PhemexUsdt:
            return {"Phemex: Futures", "PH", kF, true, true, false, "Phemex", false,
                    F::Phemex, S::Phemex, V::PhemexUsdt, C::Generic, K::Generic, E::PhemexRest};
        case V::BlofinUsdt:
            return {"Blofin: Futures", "BF", kF, true, true, true, "Blofin", true,
                    F::Blofin, S::Blofin, V::BlofinUsdt, C::Generic, K::Generic, E::BlofinRest};
        case V::XtUsdt:
            return {"XT: Futures", "XT", kF, true, true, false, "XT", false,
                    F::Xt, S::Xt, V::XtUsdt, C::Generic, K::Generic, E::XtFuturesRest};
        case V::XtSpot:
            return {"XT: Spot", "XT", kS, true, true, false, "XT Spot", true,
                    F::Xt, S::Xt, V::XtSpot, C::Generic, K::Generic, E::XtSpotRest};
        case V::BitunixUsdt:
            return {"Bitunix: Futures", "BU", kF, true, true, false, "Bitunix", true,
                    F::Bitunix, S::Bitunix, V::BitunixUsdt, C::Generic, K::Generic, E::BitunixRest};
        case V::WhitebitUsdt:
            return {"Whitebit: Futures", "WB", kF, true, true, false, "Whitebit", false,
                    F::Whitebit, S::Whitebit, V::WhitebitUsdt, C::Generic, K::Generic, E::WhitebitRest};
        case V::WhitebitSpot:
            return {"Whitebit: Spot", "WB", kS, true, true, false, "Whitebit Spot", true,
                    F::Whitebit, S::Whitebit, V::WhitebitUsdt, C::Generic, K::Generic, E::WhitebitRest};
        case V::BitfinexSpot:
            return {"Bitfinex: Spot", "BI", kS, true, true, false, "Bitfinex Spot", true,
                    F::Bitfinex, S::Bitfinex, V::BitfinexPerp, C::Generic, K::Generic, E::BitfinexRest};
        case V::KrakenPerp:
            return {"Kraken: Futures", "KR", kF, true, true, false, "Kraken", false,
                    F::Kraken, S::Kraken, V::KrakenPerp, C::Generic, K::Generic, E::KrakenFuturesRest};
        case V::KrakenSpot:
            return {"Kraken: Spot", "KR", kS, true, true, false, "Kraken Spot", true,
                    F::Kraken, S::Kraken, V::KrakenSpot, C::Generic, K::Generic, E::KrakenSpotRest};
        case V::CdcPerp:
            return {"Crypto.com: Futures", "CC", kF, true, true, false, "Crypto.com", false,
                    F::Cdc, S::Cdc, V::CdcPerp, C::Generic, K::Generic, E::CdcRest};
        case V::CdcSpot:
            return {"Crypto.com: Spot", "CC", kS, true, true, false, "Crypto.com Spot", true,
                    F::Cdc, S::Cdc, V::CdcPerp, C::Generic, K::Generic, E::CdcRest};
        case V::UpbitKrw:
            return {"UpBit: Spot KRW", "UP", kS, true, true, false, "UpBit", true,
                    F::Upbit, S::Upbit, V::UpbitKrw, C::Generic, K::Generic, E::UpbitRest};
        case V::BithumbKrw:
            return {"Bithumb: Spot KRW", "BH", kS, true, true, false, "Bithumb", true,
                    F::Bithumb, S::Upbit, V::UpbitKrw, C::Generic, K::Generic, E::BithumbRest};
        case V::LbankSpot:
            return {"LBank: Spot", "LB", kS, true, true, false, "LBank Spot", true,
                    F::Lbank, S::Lbank, V::LbankSpot, C::Generic, K::Generic, E::LbankRest};
        case V::OrangexUsdt:
            return {"OrangeX: Futures", "OX", kF, true, true, false, "OrangeX", false,
                    F::Orangex, S::Orangex, V::OrangexUsdt, C::Generic, K::Generic, E::OrangexRest};
        case V::OurbitUsdt:
            return {"Ourbit: Futures", "OB", kF, false, false, false, kNoClientLabel, true,
                    F::Mexc, S::None, V::OurbitUsdt, C::None, K::Generic, E::OurbitRest};
        case V::LighterPerp:
            return {"Lighter: Futures", "LT", kF, false, false, false, kNoClientLabel, true,
                    F::Lighter, S::None, V::LighterPerp, C::None, K::Generic, E::LighterRest};
        case V::ApexUsdt:
            return {"ApexOmni: Futures", "AP", kF, false, false, false, kNoClientLabel, true,
                    F::Apex, S::None, V::ApexUsdt, C::None, K::Generic, E::ApexRest};
        case V::GrvtPerp:
            return {"Grvt: Futures", "GV", kF, true, true, true, "Grvt", false,
                    F::Grvt, S::Grvt, V::GrvtPerp, C::Generic, K::Generic, E::GrvtTrading};
        case V::BinanceCoinm:
            return {"Binance: COIN-M Futures", "BN", kF, true, true, false, "Binance COIN-M", false,
                    F::Binance, S::Binance, V::BinanceCoinm, C::Generic, K::BinanceDepth, E::BinanceCoinmRest};
        case V::BitfinexPerp:
            return {"Bitfinex: Futures", "BI", kF, true, true, false, "Bitfinex", false,
                    F::Bitfinex, S::Bitfinex, V::BitfinexPerp, C::Generic, K::Generic, E::BitfinexRest};
        case V::WeexUsdt:
            return {"WEEX: Futures", "WX", kF, true, true, true, "WEEX", false,
                    F::Weex, S::Weex, V::WeexUsdt, C::Generic, K::Generic, E::WeexRest};
    }
    // clang-format on
    return {};  // not reached: the switch names every venue
}

}  // namespace dudovevo
