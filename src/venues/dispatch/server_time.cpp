/*
 * Says where a venue's server time is read from, or gives nothing when the session is to run on
 * the local clock. It is a fixed table: no request is made here, and the venues with a source take
 * it from a constant in their own clock header.
 */
#include "venues/dispatch/server_time.hpp"

#include "venues/binance/clock.hpp"
#include "venues/bingx/clock.hpp"
#include "venues/bitget/clock.hpp"
#include "venues/gate/clock.hpp"
#include "venues/kucoin/clock.hpp"
#include "venues/okx/clock.hpp"
#include "venues/phemex/clock.hpp"
#include "venues/weex/clock.hpp"

namespace dudovevo {

std::optional<TimeSource> server_time_source(VenueId venue) {
    using V = VenueId;
    // Both names stand for the same empty optional and differ for the reader alone. A caller that
    // has to tell "local clock" from "no generic client" must ask `private_client`.
    constexpr std::optional<TimeSource> kLocalClock = std::nullopt;
    constexpr std::optional<TimeSource> kNoGenericClient = std::nullopt;
    switch (venue) {
        case V::Vornex: return kNoGenericClient;
        case V::BinanceUsdm: return kNoGenericClient;
        case V::BinanceSpot: return kNoGenericClient;
        case V::BybitLinear: return kNoGenericClient;
        case V::BybitSpot: return kNoGenericClient;
        case V::OkxSwap: return okx::kTimeSource;
        // Spot and futures ids share one source here, as they do for Bitget, Gate, KuCoin and
        // BingX.
        case V::OkxSpot: return okx::kTimeSource;
        case V::BitgetUsdt: return bitget::kTimeSource;
        case V::BitgetSpot: return bitget::kTimeSource;
        case V::GateUsdt: return gate::kTimeSource;
        case V::GateSpot: return gate::kTimeSource;
        case V::MexcUsdt: return kLocalClock;
        case V::KucoinUsdt: return kucoin::kTimeSource;
        case V::KucoinSpot: return kucoin::kTimeSource;
        case V::BingxSwap: return bingx::kTimeSource;
        case V::BingxSpot: return bingx::kTimeSource;
        case V::HtxLinear: return kLocalClock;
        case V::HtxSpot: return kLocalClock;
        case V::Hyperliquid: return kLocalClock;
        case V::AsterUsdm: return kNoGenericClient;
        case V::HlSpot: return kLocalClock;
        case V::PhemexUsdt: return phemex::kTimeSource;
        case V::BlofinUsdt: return kLocalClock;
        case V::XtUsdt: return kLocalClock;
        case V::XtSpot: return kLocalClock;
        case V::BitunixUsdt: return kLocalClock;
        case V::WhitebitUsdt: return kLocalClock;
        case V::WhitebitSpot: return kLocalClock;
        case V::BitfinexSpot: return kLocalClock;
        case V::KrakenPerp: return kLocalClock;
        case V::KrakenSpot: return kLocalClock;
        case V::CdcPerp: return kLocalClock;
        case V::CdcSpot: return kLocalClock;
        case V::UpbitKrw: return kLocalClock;
        case V::BithumbKrw: return kLocalClock;
        case V::LbankSpot: return kLocalClock;
        case V::OrangexUsdt: return kLocalClock;
        case V::OurbitUsdt: return kNoGenericClient;
        case V::LighterPerp: return kNoGenericClient;
        case V::ApexUsdt: return kNoGenericClient;
        case V::GrvtPerp: return kLocalClock;
        // COIN-M has its own source, while the USD-M and spot ids give none because their client
        // is not the generic one.
        case V::BinanceCoinm: return binance::kCoinmTimeSource;
        case V::BitfinexPerp: return kLocalClock;
        case V::WeexUsdt: return weex::kTimeSource;
    }
    // A value outside the enumerators falls back to the local clock, which needs no request.
    return kLocalClock;
}

}  // namespace dudovevo
