/*
 * Routes an order cancel to the venue the session belongs to. Both coroutines read the venue id
 * once, pick an arm by it, await one venue function and hand its result back untouched. Futures
 * orders belong to cancel_order and spot orders to spot_cancel_order. The caller has to choose,
 * because an id of the other kind is not refused: it goes to KuCoin's function in the first and to
 * BingX's in the second. No state is kept here; the session and the pair cache come in by
 * reference.
 */
#include "venues/dispatch/cancel_order.hpp"

#include <utility>

#include "venues/binance/coinm_orders.hpp"
#include "venues/bingx/orders.hpp"
#include "venues/bingx/spot_orders.hpp"
#include "venues/bitfinex/orders.hpp"
#include "venues/bitfinex/spot_orders.hpp"
#include "venues/bitget/orders.hpp"
#include "venues/bitget/spot_orders.hpp"
#include "venues/bitunix/orders.hpp"
#include "venues/blofin/orders.hpp"
#include "venues/cdc/orders.hpp"
#include "venues/cdc/spot_orders.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/orders.hpp"
#include "venues/gate/spot_orders.hpp"
#include "venues/grvt/orders.hpp"
#include "venues/htx/orders.hpp"
#include "venues/htx/spot_orders.hpp"
#include "venues/hyperliquid/orders.hpp"
#include "venues/hyperliquid/spot_orders.hpp"
#include "venues/kraken/orders.hpp"
#include "venues/kraken/spot_orders.hpp"
#include "venues/kucoin/orders.hpp"
#include "venues/kucoin/spot_orders.hpp"
#include "venues/lbank/spot_orders.hpp"
#include "venues/mexc/orders.hpp"
#include "venues/okx/orders.hpp"
#include "venues/okx/spot_orders.hpp"
#include "venues/orangex/orders.hpp"
#include "venues/phemex/orders.hpp"
#include "venues/upbit/spot_orders.hpp"
#include "venues/weex/orders.hpp"
#include "venues/whitebit/orders.hpp"
#include "venues/whitebit/spot_orders.hpp"
#include "venues/xt/orders.hpp"
#include "venues/xt/spot_orders.hpp"

namespace dudovevo {

// Both strings are taken by value so that they live in the coroutine frame: an awaitable starts
// only when it is awaited, perhaps after the caller's own strings are gone. The session is a
// reference and must outlive the whole await. Symbol and id go on unchecked, even when empty, and
// an exception from the venue's coroutine passes through to the awaiting caller, since nothing is
// caught here.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    using V = VenueId;
    // The same value selects the arm and is passed to unsupported after the switch.
    const VenueId venue = session.venue();
    // Every arm ends in co_return, so no case runs into the next. The missing default label lets a
    // compiler with switch warnings on report an id without a case.
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return co_await okx::cancel_order(session, symbol, order_id);
        // The namespace must stay in these arms: a bare cancel_order(session, symbol, order_id)
        // would name the enclosing coroutine, which would then await itself for the same venue
        // without end.
        case V::BitgetUsdt: co_return co_await bitget::cancel_order(session, symbol, order_id);
        // The strings go in as named variables, so this frame owns them until the awaited cancel
        // is done. Arms that use std::move may give them away, which is fine because one arm runs
        // per call and nothing reads them afterwards.
        case V::GateUsdt: co_return co_await gate::cancel_order(session, symbol, order_id);
        case V::MexcUsdt: co_return co_await mexc::cancel_order(session, symbol, order_id);
        case V::KucoinUsdt: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BingxSwap: co_return co_await bingx::cancel_order(session, symbol, order_id);
        case V::HtxLinear: co_return co_await htx::cancel_order(session, symbol, order_id);
        // Signed through clients of their own or the web session; like every id without an arm of its
        // own, they take KuCoin's request.
        case V::Vornex: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BinanceUsdm: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BybitLinear: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::AsterUsdm: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        // Covers the perpetual id alone; the Hyperliquid cancel for HlSpot is in
        // spot_cancel_order.
        case V::Hyperliquid:
            co_return co_await hyperliquid::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::PhemexUsdt:
            co_return co_await phemex::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::BlofinUsdt:
            co_return co_await blofin::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::XtUsdt: co_return co_await xt::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::BitunixUsdt:
            co_return co_await bitunix::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::WhitebitUsdt:
            co_return co_await whitebit::cancel_order(session, std::move(symbol), std::move(order_id));
        // Spot orders go through the spot functions below.
        case V::BinanceSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        // Spelling out the spot ids instead of leaving them to a default keeps the missing-case
        // warning useful.
        case V::BybitSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::OkxSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BitgetSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::GateSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::KucoinSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BingxSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::HtxSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::HlSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::XtSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::WhitebitSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BitfinexSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::KrakenSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::CdcSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::UpbitKrw: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::BithumbKrw: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::LbankSpot: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::KrakenPerp:
            co_return co_await kraken::cancel_order(session, std::move(symbol), std::move(order_id));
        // The CdcSpot arm of spot_cancel_order awaits this same function, so a change to it
        // affects both kinds of order.
        case V::CdcPerp:
            co_return co_await cdc::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::OrangexUsdt:
            co_return co_await orangex::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::GrvtPerp:
            co_return co_await grvt::cancel_order(session, std::move(symbol), std::move(order_id));
        // Coin-margined contracts have a cancel of their own in the binance namespace; BinanceUsdm
        // does not share it.
        case V::BinanceCoinm:
            co_return co_await binance::coinm_cancel_order(session, std::move(symbol), std::move(order_id));
        // Also shared with the spot side: BitfinexSpot gets this function in spot_cancel_order.
        case V::BitfinexPerp:
            co_return co_await bitfinex::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::WeexUsdt:
            co_return co_await weex::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::OurbitUsdt: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::LighterPerp: co_return co_await kucoin::cancel_order(session, symbol, order_id);
        case V::ApexUsdt: co_return co_await kucoin::cancel_order(session, symbol, order_id);
    }
    // A value that matches no case lands here, and no venue function is awaited for it. The
    // Russian word names the action, "cancel".
    co_return unsupported("отмена", venue);
}

// Differs from cancel_order in the pair cache and in the function that ids without their own arm
// get, BingX's instead of KuCoin's. The cache reference must stay valid until the await ends,
// although a single arm, HlSpot, uses it. The frame owns both strings, and an arm forwards just
// what its venue function takes, so for some venues the symbol is dropped.
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, SpotPairCache& pairs,
                                                       std::string symbol, std::string order_id) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // The Binance and Bybit spot clients sign through their own sessions and never come here;
        // like every id without an arm, they take the BingX one.
        case V::BinanceSpot: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BybitSpot: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        // Traced for an OkxSpot session: the switch lands here, OKX's function gets the session,
        // symbol and id but not pairs, and its result becomes the result of this coroutine.
        case V::OkxSpot: co_return co_await okx::spot_cancel_order(session, symbol, order_id);
        case V::GateSpot: co_return co_await gate::spot_cancel_order(session, symbol, order_id);
        case V::KucoinSpot: co_return co_await kucoin::spot_cancel_order(session, symbol, order_id);
        // BingX's own spot orders use the function that the borrowing ids call, so a change made
        // for one of them also changes BingX cancels.
        case V::BingxSpot: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BitgetSpot: co_return co_await bitget::spot_cancel_order(session, symbol, order_id);
        case V::HtxSpot: co_return co_await htx::spot_cancel_order(session, symbol, order_id);
        case V::XtSpot: co_return co_await xt::spot_cancel_order(session, symbol, order_id);
        // The rest of the spot venues.
        case V::HlSpot:
            // The sole arm that forwards the pair cache, ahead of the moved strings.
            co_return co_await hyperliquid::spot_cancel_order(session, pairs, std::move(symbol),
                                                              std::move(order_id));
        case V::CdcSpot:
            // There is no separate spot name for CDC: this is the call that CdcPerp gets in
            // cancel_order.
            co_return co_await cdc::cancel_order(session, std::move(symbol), std::move(order_id));
        // The order id alone identifies the order here. The symbol is not passed on, so a mismatch
        // between the two cannot be noticed by this call.
        case V::UpbitKrw: co_return co_await upbit::spot_cancel_order(session, std::move(order_id));
        // Goes through Upbit's function, which can learn the venue only from the session.
        case V::BithumbKrw: co_return co_await upbit::spot_cancel_order(session, std::move(order_id));
        case V::WhitebitSpot:
            co_return co_await whitebit::spot_cancel_order(session, std::move(symbol), std::move(order_id));
        case V::BitfinexSpot:
            // As with CDC, the spot and futures ids share one cancel function.
            co_return co_await bitfinex::cancel_order(session, std::move(symbol), std::move(order_id));
        case V::LbankSpot:
            co_return co_await lbank::spot_cancel_order(session, std::move(symbol), std::move(order_id));
        // Like the Upbit arm, takes the id without the symbol.
        case V::KrakenSpot: co_return co_await kraken::spot_cancel_order(session, std::move(order_id));
        // Not spot venues.
        case V::Vornex: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        // A futures order is cancelled through cancel_order: there OkxSwap reaches
        // okx::cancel_order, while here it would end in BingX's spot function.
        case V::BinanceUsdm: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BybitLinear: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::OkxSwap: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BitgetUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::GateUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::MexcUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::KucoinUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BingxSwap: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::HtxLinear: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::Hyperliquid: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::AsterUsdm: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::PhemexUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BlofinUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::XtUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BitunixUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::WhitebitUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::KrakenPerp: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::CdcPerp: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::OrangexUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::OurbitUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::LighterPerp: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::ApexUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::GrvtPerp: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BinanceCoinm: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::BitfinexPerp: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
        case V::WeexUsdt: co_return co_await bingx::spot_cancel_order(session, symbol, order_id);
    }
    // Passes the same word as cancel_order does, so the answer alone does not show which of the
    // two coroutines was called.
    co_return unsupported("отмена", venue);
}

}  // namespace dudovevo
