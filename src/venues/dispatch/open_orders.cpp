#include "venues/dispatch/open_orders.hpp"

#include "venues/dispatch/unsupported.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               [[maybe_unused]] SpotPairCache& pairs,
                                                               [[maybe_unused]] std::uint32_t connection_id) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Spot venues with requests of their own.
        case V::BinanceSpot: co_return unsupported("ордера", venue);
        case V::BybitSpot: co_return unsupported("ордера", venue);
        case V::OkxSpot: co_return unsupported("ордера", venue);
        case V::GateSpot: co_return unsupported("ордера", venue);
        case V::KucoinSpot: co_return unsupported("ордера", venue);
        case V::BingxSpot: co_return unsupported("ордера", venue);
        case V::BitgetSpot: co_return unsupported("ордера", venue);
        case V::HtxSpot: co_return unsupported("ордера", venue);
        case V::XtSpot: co_return unsupported("ордера", venue);
        // The rest of the spot venues.
        case V::HlSpot: co_return unsupported("ордера", venue);
        case V::CdcSpot: co_return unsupported("ордера", venue);
        case V::UpbitKrw: co_return unsupported("ордера", venue);
        case V::BithumbKrw: co_return unsupported("ордера", venue);
        case V::WhitebitSpot: co_return unsupported("ордера", venue);
        case V::BitfinexSpot: co_return unsupported("ордера", venue);
        case V::LbankSpot: co_return unsupported("ордера", venue);
        case V::KrakenSpot: co_return unsupported("ордера", venue);
        // Not spot venues.
        case V::Vornex: co_return unsupported("ордера", venue);
        case V::BinanceUsdm: co_return unsupported("ордера", venue);
        case V::BybitLinear: co_return unsupported("ордера", venue);
        case V::OkxSwap: co_return unsupported("ордера", venue);
        case V::BitgetUsdt: co_return unsupported("ордера", venue);
        case V::GateUsdt: co_return unsupported("ордера", venue);
        case V::MexcUsdt: co_return unsupported("ордера", venue);
        case V::KucoinUsdt: co_return unsupported("ордера", venue);
        case V::BingxSwap: co_return unsupported("ордера", venue);
        case V::HtxLinear: co_return unsupported("ордера", venue);
        case V::Hyperliquid: co_return unsupported("ордера", venue);
        case V::AsterUsdm: co_return unsupported("ордера", venue);
        case V::PhemexUsdt: co_return unsupported("ордера", venue);
        case V::BlofinUsdt: co_return unsupported("ордера", venue);
        case V::XtUsdt: co_return unsupported("ордера", venue);
        case V::BitunixUsdt: co_return unsupported("ордера", venue);
        case V::WhitebitUsdt: co_return unsupported("ордера", venue);
        case V::KrakenPerp: co_return unsupported("ордера", venue);
        case V::CdcPerp: co_return unsupported("ордера", venue);
        case V::OrangexUsdt: co_return unsupported("ордера", venue);
        case V::OurbitUsdt: co_return unsupported("ордера", venue);
        case V::LighterPerp: co_return unsupported("ордера", venue);
        case V::ApexUsdt: co_return unsupported("ордера", venue);
        case V::GrvtPerp: co_return unsupported("ордера", venue);
        case V::BinanceCoinm: co_return unsupported("ордера", venue);
        case V::BitfinexPerp: co_return unsupported("ордера", venue);
        case V::WeexUsdt: co_return unsupported("ордера", venue);
    }
    co_return unsupported("ордера", venue);
}

boost::asio::awaitable<Result<OpenOrderList>> venue_open_orders(
    VenueSession& session, [[maybe_unused]] std::uint32_t connection_id) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Futures venues of the generic client.
        case V::OkxSwap: co_return unsupported("ордера", venue);
        case V::BitgetUsdt: co_return unsupported("ордера", venue);
        case V::GateUsdt: co_return unsupported("ордера", venue);
        case V::MexcUsdt: co_return unsupported("ордера", venue);
        case V::KucoinUsdt: co_return unsupported("ордера", venue);
        case V::BingxSwap: co_return unsupported("ордера", venue);
        case V::HtxLinear: co_return unsupported("ордера", venue);
        case V::Hyperliquid: co_return unsupported("ордера", venue);
        case V::PhemexUsdt: co_return unsupported("ордера", venue);
        case V::BlofinUsdt: co_return unsupported("ордера", venue);
        case V::XtUsdt: co_return unsupported("ордера", venue);
        case V::BitunixUsdt: co_return unsupported("ордера", venue);
        case V::WhitebitUsdt: co_return unsupported("ордера", venue);
        case V::KrakenPerp: co_return unsupported("ордера", venue);
        case V::CdcPerp: co_return unsupported("ордера", venue);
        case V::OrangexUsdt: co_return unsupported("ордера", venue);
        case V::OurbitUsdt: co_return unsupported("ордера", venue);
        case V::LighterPerp: co_return unsupported("ордера", venue);
        case V::ApexUsdt: co_return unsupported("ордера", venue);
        case V::GrvtPerp: co_return unsupported("ордера", venue);
        case V::BinanceCoinm: co_return unsupported("ордера", venue);
        case V::BitfinexPerp: co_return unsupported("ордера", venue);
        case V::WeexUsdt: co_return unsupported("ордера", venue);
        // Read through their own clients, never through a session.
        case V::BinanceUsdm: co_return unsupported("ордера", venue);
        case V::AsterUsdm: co_return unsupported("ордера", venue);
        case V::BybitLinear: co_return unsupported("ордера", venue);
        // Not futures venues of the generic client.
        case V::Vornex: co_return unsupported("ордера", venue);
        case V::BinanceSpot: co_return unsupported("ордера", venue);
        case V::BybitSpot: co_return unsupported("ордера", venue);
        case V::OkxSpot: co_return unsupported("ордера", venue);
        case V::GateSpot: co_return unsupported("ордера", venue);
        case V::KucoinSpot: co_return unsupported("ордера", venue);
        case V::BingxSpot: co_return unsupported("ордера", venue);
        case V::BitgetSpot: co_return unsupported("ордера", venue);
        case V::HtxSpot: co_return unsupported("ордера", venue);
        case V::XtSpot: co_return unsupported("ордера", venue);
        case V::HlSpot: co_return unsupported("ордера", venue);
        case V::CdcSpot: co_return unsupported("ордера", venue);
        case V::UpbitKrw: co_return unsupported("ордера", venue);
        case V::BithumbKrw: co_return unsupported("ордера", venue);
        case V::WhitebitSpot: co_return unsupported("ордера", venue);
        case V::BitfinexSpot: co_return unsupported("ордера", venue);
        case V::LbankSpot: co_return unsupported("ордера", venue);
        case V::KrakenSpot: co_return unsupported("ордера", venue);
    }
    co_return unsupported("ордера", venue);
}

}  // namespace dudovevo
