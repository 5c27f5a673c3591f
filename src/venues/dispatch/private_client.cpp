/*
 * Maps a venue id to the kind of client that carries its private requests, as a pure table without
 * state. Other dispatch tables follow the same split: the ids that are not `Generic` here are the
 * ones `server_time_source` marks as having no generic client, so a change in one calls for a
 * change in the other.
 */
#include "venues/dispatch/private_client.hpp"

namespace dudovevo {

PrivateClient private_client(VenueId venue) {
    using V = VenueId;
    using P = PrivateClient;
    switch (venue) {
        // The one id served by the web session.
        case V::Vornex: return P::VornexWeb;
        case V::BinanceUsdm: return P::Binance;
        case V::BinanceSpot: return P::Binance;
        case V::BybitLinear: return P::Bybit;
        case V::BybitSpot: return P::Bybit;
        case V::OkxSwap: return P::Generic;
        case V::OkxSpot: return P::Generic;
        case V::BitgetUsdt: return P::Generic;
        case V::BitgetSpot: return P::Generic;
        case V::GateUsdt: return P::Generic;
        case V::GateSpot: return P::Generic;
        case V::MexcUsdt: return P::Generic;
        case V::KucoinUsdt: return P::Generic;
        case V::KucoinSpot: return P::Generic;
        case V::BingxSwap: return P::Generic;
        case V::BingxSpot: return P::Generic;
        case V::HtxLinear: return P::Generic;
        case V::HtxSpot: return P::Generic;
        case V::Hyperliquid: return P::Generic;
        // AsterDex shares the Binance client with USD-M and spot.
        case V::AsterUsdm: return P::Binance;
        case V::HlSpot: return P::Generic;
        case V::PhemexUsdt: return P::Generic;
        case V::BlofinUsdt: return P::Generic;
        case V::XtUsdt: return P::Generic;
        case V::XtSpot: return P::Generic;
        case V::BitunixUsdt: return P::Generic;
        case V::WhitebitUsdt: return P::Generic;
        case V::WhitebitSpot: return P::Generic;
        case V::BitfinexSpot: return P::Generic;
        case V::KrakenPerp: return P::Generic;
        case V::KrakenSpot: return P::Generic;
        case V::CdcPerp: return P::Generic;
        case V::CdcSpot: return P::Generic;
        case V::UpbitKrw: return P::Generic;
        case V::BithumbKrw: return P::Generic;
        case V::LbankSpot: return P::Generic;
        case V::OrangexUsdt: return P::Generic;
        // Viewing only, so nothing may be signed or sent for this id and the two after it.
        case V::OurbitUsdt: return P::None;
        case V::LighterPerp: return P::None;
        case V::ApexUsdt: return P::None;
        case V::GrvtPerp: return P::Generic;
        // Unlike the other Binance ids, COIN-M runs on a `VenueSession`, and so has arms in the
        // position, stream and P&L dispatch.
        case V::BinanceCoinm: return P::Generic;
        case V::BitfinexPerp: return P::Generic;
        case V::WeexUsdt: return P::Generic;
    }
    // A value outside the enumerators gets no private client at all.
    return P::None;
}

}  // namespace dudovevo
