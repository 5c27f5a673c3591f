#include "venues/dispatch/positions.hpp"

#include "venues/dispatch/unsupported.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(
    VenueSession& session, [[maybe_unused]] std::uint32_t connection_id) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Futures venues of the generic client.
        case V::OkxSwap: co_return unsupported("позиции", venue);
        case V::BitgetUsdt: co_return unsupported("позиции", venue);
        case V::GateUsdt: co_return unsupported("позиции", venue);
        case V::MexcUsdt: co_return unsupported("позиции", venue);
        case V::KucoinUsdt: co_return unsupported("позиции", venue);
        case V::BingxSwap: co_return unsupported("позиции", venue);
        case V::HtxLinear: co_return unsupported("позиции", venue);
        case V::Hyperliquid: co_return unsupported("позиции", venue);
        case V::PhemexUsdt: co_return unsupported("позиции", venue);
        case V::BlofinUsdt: co_return unsupported("позиции", venue);
        case V::XtUsdt: co_return unsupported("позиции", venue);
        case V::BitunixUsdt: co_return unsupported("позиции", venue);
        case V::WhitebitUsdt: co_return unsupported("позиции", venue);
        case V::KrakenPerp: co_return unsupported("позиции", venue);
        case V::CdcPerp: co_return unsupported("позиции", venue);
        case V::OrangexUsdt: co_return unsupported("позиции", venue);
        case V::OurbitUsdt: co_return unsupported("позиции", venue);
        case V::LighterPerp: co_return unsupported("позиции", venue);
        case V::ApexUsdt: co_return unsupported("позиции", venue);
        case V::GrvtPerp: co_return unsupported("позиции", venue);
        case V::BinanceCoinm: co_return unsupported("позиции", venue);
        case V::BitfinexPerp: co_return unsupported("позиции", venue);
        case V::WeexUsdt: co_return unsupported("позиции", venue);
        // Read through their own clients, never through a session.
        case V::BinanceUsdm: co_return unsupported("позиции", venue);
        case V::AsterUsdm: co_return unsupported("позиции", venue);
        case V::BybitLinear: co_return unsupported("позиции", venue);
        // Not futures venues of the generic client.
        case V::Vornex: co_return unsupported("позиции", venue);
        case V::BinanceSpot: co_return unsupported("позиции", venue);
        case V::BybitSpot: co_return unsupported("позиции", venue);
        case V::OkxSpot: co_return unsupported("позиции", venue);
        case V::GateSpot: co_return unsupported("позиции", venue);
        case V::KucoinSpot: co_return unsupported("позиции", venue);
        case V::BingxSpot: co_return unsupported("позиции", venue);
        case V::BitgetSpot: co_return unsupported("позиции", venue);
        case V::HtxSpot: co_return unsupported("позиции", venue);
        case V::XtSpot: co_return unsupported("позиции", venue);
        case V::HlSpot: co_return unsupported("позиции", venue);
        case V::CdcSpot: co_return unsupported("позиции", venue);
        case V::UpbitKrw: co_return unsupported("позиции", venue);
        case V::BithumbKrw: co_return unsupported("позиции", venue);
        case V::WhitebitSpot: co_return unsupported("позиции", venue);
        case V::BitfinexSpot: co_return unsupported("позиции", venue);
        case V::LbankSpot: co_return unsupported("позиции", venue);
        case V::KrakenSpot: co_return unsupported("позиции", venue);
    }
    co_return unsupported("позиции", venue);
}

}  // namespace dudovevo
