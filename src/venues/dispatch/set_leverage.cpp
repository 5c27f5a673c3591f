#include "venues/dispatch/set_leverage.hpp"

#include <utility>

#include "venues/bitunix/orders.hpp"
#include "venues/blofin/orders.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/hyperliquid/orders.hpp"
#include "venues/phemex/orders.hpp"
#include "venues/whitebit/orders.hpp"
#include "venues/xt/orders.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  [[maybe_unused]] std::uint32_t leverage) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return unsupported("плечо", venue);
        case V::BitgetUsdt: co_return unsupported("плечо", venue);
        case V::GateUsdt: co_return unsupported("плечо", venue);
        case V::MexcUsdt: co_return unsupported("плечо", venue);
        case V::KucoinUsdt: co_return unsupported("плечо", venue);
        case V::BingxSwap: co_return unsupported("плечо", venue);
        case V::HtxLinear: co_return unsupported("плечо", venue);
        // Signed through clients of their own, or the web session.
        case V::Vornex: co_return unsupported("плечо", venue);
        case V::BinanceUsdm: co_return unsupported("плечо", venue);
        case V::BybitLinear: co_return unsupported("плечо", venue);
        case V::AsterUsdm: co_return unsupported("плечо", venue);
        case V::Hyperliquid:
            co_return co_await hyperliquid::set_leverage(session, std::move(symbol), leverage);
        case V::PhemexUsdt: co_return co_await phemex::set_leverage(session, std::move(symbol), leverage);
        case V::BlofinUsdt: co_return co_await blofin::set_leverage(session, std::move(symbol), leverage);
        case V::XtUsdt: co_return co_await xt::set_leverage(session, std::move(symbol), leverage);
        case V::BitunixUsdt: co_return co_await bitunix::set_leverage(session, std::move(symbol), leverage);
        case V::WhitebitUsdt: co_return co_await whitebit::set_leverage(session, std::move(symbol), leverage);
        // Spot orders go through the spot client.
        case V::BinanceSpot: co_return unsupported("плечо", venue);
        case V::BybitSpot: co_return unsupported("плечо", venue);
        case V::OkxSpot: co_return unsupported("плечо", venue);
        case V::BitgetSpot: co_return unsupported("плечо", venue);
        case V::GateSpot: co_return unsupported("плечо", venue);
        case V::KucoinSpot: co_return unsupported("плечо", venue);
        case V::BingxSpot: co_return unsupported("плечо", venue);
        case V::HtxSpot: co_return unsupported("плечо", venue);
        case V::HlSpot: co_return unsupported("плечо", venue);
        case V::XtSpot: co_return unsupported("плечо", venue);
        case V::WhitebitSpot: co_return unsupported("плечо", venue);
        case V::BitfinexSpot: co_return unsupported("плечо", venue);
        case V::KrakenSpot: co_return unsupported("плечо", venue);
        case V::CdcSpot: co_return unsupported("плечо", venue);
        case V::UpbitKrw: co_return unsupported("плечо", venue);
        case V::BithumbKrw: co_return unsupported("плечо", venue);
        case V::LbankSpot: co_return unsupported("плечо", venue);
        case V::KrakenPerp: co_return unsupported("плечо", venue);
        case V::CdcPerp: co_return unsupported("плечо", venue);
        case V::OrangexUsdt: co_return unsupported("плечо", venue);
        case V::GrvtPerp: co_return unsupported("плечо", venue);
        case V::BinanceCoinm: co_return unsupported("плечо", venue);
        case V::BitfinexPerp: co_return unsupported("плечо", venue);
        case V::WeexUsdt: co_return unsupported("плечо", venue);
        // Viewing only.
        case V::OurbitUsdt: co_return unsupported("плечо", venue);
        case V::LighterPerp: co_return unsupported("плечо", venue);
        case V::ApexUsdt: co_return unsupported("плечо", venue);
    }
    co_return unsupported("плечо", venue);
}

}  // namespace dudovevo
