/*
 * Routes a leverage change to the request code that fits the session's venue. The venue id is read
 * from the session, one switch arm is chosen, and the coroutine either awaits a venue function or
 * returns success at once for a spot market. Several venues borrow KuCoin's request, and an id
 * that matches no arm is refused at the end. The awaited function's result goes back to the caller
 * unaltered, and nothing is kept here between calls.
 */
#include "venues/dispatch/set_leverage.hpp"

#include <utility>

#include "venues/binance/coinm_orders.hpp"
#include "venues/bingx/orders.hpp"
#include "venues/bitfinex/orders.hpp"
#include "venues/bitget/orders.hpp"
#include "venues/bitunix/orders.hpp"
#include "venues/blofin/orders.hpp"
#include "venues/cdc/orders.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/orders.hpp"
#include "venues/grvt/orders.hpp"
#include "venues/htx/orders.hpp"
#include "venues/hyperliquid/orders.hpp"
#include "venues/kraken/orders.hpp"
#include "venues/kucoin/orders.hpp"
#include "venues/mexc/orders.hpp"
#include "venues/okx/orders.hpp"
#include "venues/orangex/orders.hpp"
#include "venues/phemex/orders.hpp"
#include "venues/weex/orders.hpp"
#include "venues/whitebit/orders.hpp"
#include "venues/xt/orders.hpp"

namespace dudovevo {

// The symbol is taken by value so that the coroutine frame owns its text while the call is
// suspended; a reference to a caller's temporary could dangle. The session is only referenced, so
// it has to outlive the awaited operation. The leverage is handed on as it came, with no range
// applied here.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    using V = VenueId;
    const VenueId venue = session.venue();
    // There is no default arm, which lets a compiler with enum-switch warnings point at an id that
    // was added without one. Such an id leaves the switch and is refused below; it does not fall
    // through to KuCoin's request. Only one arm runs, so the symbol is moved from once.
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return co_await okx::set_leverage(session, std::move(symbol), leverage);
        case V::BitgetUsdt: co_return co_await bitget::set_leverage(session, std::move(symbol), leverage);
        case V::GateUsdt: co_return co_await gate::set_leverage(session, std::move(symbol), leverage);
        case V::MexcUsdt: co_return co_await mexc::set_leverage(session, std::move(symbol), leverage);
        case V::KucoinUsdt: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        case V::BingxSwap: co_return co_await bingx::set_leverage(session, std::move(symbol), leverage);
        case V::HtxLinear: co_return co_await htx::set_leverage(session, std::move(symbol), leverage);
        // Signed through clients of their own or the web session; like every id without an arm of its
        // own, they take KuCoin's request.
        case V::Vornex: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        // The borrowed function receives this same session, so session.venue() still gives
        // BinanceUsdm inside it, not KucoinUsdt.
        case V::BinanceUsdm: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        case V::BybitLinear: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        case V::AsterUsdm: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        case V::Hyperliquid:
            co_return co_await hyperliquid::set_leverage(session, std::move(symbol), leverage);
        case V::PhemexUsdt: co_return co_await phemex::set_leverage(session, std::move(symbol), leverage);
        case V::BlofinUsdt: co_return co_await blofin::set_leverage(session, std::move(symbol), leverage);
        case V::XtUsdt: co_return co_await xt::set_leverage(session, std::move(symbol), leverage);
        case V::BitunixUsdt: co_return co_await bitunix::set_leverage(session, std::move(symbol), leverage);
        case V::WhitebitUsdt: co_return co_await whitebit::set_leverage(session, std::move(symbol), leverage);
        // A spot market has no leverage: nothing to send.
        case V::BinanceSpot: co_return Result<void>{};
        // Success here means that nothing was done: for leverage 10 on BybitSpot the symbol and
        // the number are dropped and the session is not used after its venue was read. The caller
        // cannot tell this from a venue that accepted the change.
        case V::BybitSpot: co_return Result<void>{};
        case V::OkxSpot: co_return Result<void>{};
        case V::BitgetSpot: co_return Result<void>{};
        case V::GateSpot: co_return Result<void>{};
        case V::KucoinSpot: co_return Result<void>{};
        case V::BingxSpot: co_return Result<void>{};
        case V::HtxSpot: co_return Result<void>{};
        case V::HlSpot: co_return Result<void>{};
        case V::XtSpot: co_return Result<void>{};
        case V::WhitebitSpot: co_return Result<void>{};
        case V::BitfinexSpot: co_return Result<void>{};
        case V::KrakenSpot: co_return Result<void>{};
        case V::CdcSpot: co_return Result<void>{};
        case V::UpbitKrw: co_return Result<void>{};
        case V::BithumbKrw: co_return Result<void>{};
        case V::LbankSpot: co_return Result<void>{};
        case V::KrakenPerp: co_return co_await kraken::set_leverage(session, std::move(symbol), leverage);
        case V::CdcPerp: co_return co_await cdc::set_leverage(session, std::move(symbol), leverage);
        case V::OrangexUsdt: co_return co_await orangex::set_leverage(session, std::move(symbol), leverage);
        case V::GrvtPerp: co_return co_await grvt::set_leverage(session, std::move(symbol), leverage);
        // The one arm whose function has another name; it takes the same three arguments and its
        // result is passed back in the same way.
        case V::BinanceCoinm:
            co_return co_await binance::coinm_set_leverage(session, std::move(symbol), leverage);
        case V::BitfinexPerp: co_return co_await bitfinex::set_leverage(session, std::move(symbol), leverage);
        case V::WeexUsdt: co_return co_await weex::set_leverage(session, std::move(symbol), leverage);
        case V::OurbitUsdt: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        case V::LighterPerp: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
        case V::ApexUsdt: co_return co_await kucoin::set_leverage(session, std::move(symbol), leverage);
    }
    // Reached only by a value with no arm, such as an integer cast to VenueId. The text is the
    // Russian word for leverage and tells which operation was refused.
    co_return unsupported("плечо", venue);
}

}  // namespace dudovevo
