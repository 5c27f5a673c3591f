/*
 * Reads the resting orders of one connection by picking a venue function from the id the session
 * carries. One coroutine is meant for spot accounts and the other for futures accounts, and the
 * caller has to choose between them: each also accepts ids of the other kind and gives them a
 * fixed substitute arm or an unsupported result. Spot venues bring a whole coroutine, while most
 * futures venues only supply an arm to the shared list_futures_orders. Rows, the cut mark and
 * errors come back from the chosen call unchanged, and nothing is kept between calls.
 */
#include "venues/dispatch/open_orders.hpp"

#include "venues/bingx/spot_orders.hpp"
#include "venues/bitfinex/spot_orders.hpp"
#include "venues/bitget/spot_orders.hpp"
#include "venues/cdc/spot_orders.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/spot_orders.hpp"
#include "venues/htx/spot_orders.hpp"
#include "venues/hyperliquid/spot_orders.hpp"
#include "venues/kraken/spot_orders.hpp"
#include "venues/kucoin/spot_orders.hpp"
#include "venues/lbank/spot_orders.hpp"
#include "venues/okx/spot_orders.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/upbit/spot_orders.hpp"
#include "venues/whitebit/spot_orders.hpp"
#include "venues/xt/spot_orders.hpp"

namespace dudovevo {

// Session and pairs are held by reference across the await, so both must outlive the operation.
// The pair cache goes to HTX, Hyperliquid, LBank and Kraken; the other arms work from the session
// and connection_id. For example, KrakenSpot runs kraken::spot_open_orders(session, pairs,
// connection_id), while OkxSpot runs okx::spot_open_orders(session, connection_id).
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id) {
    using V = VenueId;
    // Read once, before the first suspension, so that the arm taken and the id given to
    // unsupported at the end cannot differ.
    const VenueId venue = session.venue();
    switch (venue) {
        // The Binance and Bybit spot clients sign through their own sessions and never come here;
        // like every id without an arm, they take the BingX one.
        case V::BinanceSpot: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BybitSpot: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::OkxSpot: co_return co_await okx::spot_open_orders(session, connection_id);
        case V::GateSpot: co_return co_await gate::spot_open_orders(session, connection_id);
        case V::KucoinSpot: co_return co_await kucoin::spot_open_orders(session, connection_id);
        // This function also serves the Binance and Bybit ids above and the futures ids below, so
        // a change to it reaches more ids than BingX's own.
        case V::BingxSpot: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BitgetSpot: co_return co_await bitget::spot_open_orders(session, connection_id);
        case V::HtxSpot: co_return co_await htx::spot_open_orders(session, pairs, connection_id);
        case V::XtSpot: co_return co_await xt::spot_open_orders(session, connection_id);
        // The rest of the spot venues.
        case V::HlSpot: co_return co_await hyperliquid::spot_open_orders(session, pairs, connection_id);
        case V::CdcSpot: co_return co_await cdc::spot_open_orders(session, connection_id);
        case V::UpbitKrw: co_return co_await upbit::spot_open_orders(session, connection_id);
        // Bithumb shares Upbit's function and passes it no venue argument, so the session is what
        // can tell the two apart.
        case V::BithumbKrw: co_return co_await upbit::spot_open_orders(session, connection_id);
        case V::WhitebitSpot: co_return co_await whitebit::spot_open_orders(session, connection_id);
        case V::BitfinexSpot: co_return co_await bitfinex::spot_open_orders(session, connection_id);
        case V::LbankSpot: co_return co_await lbank::spot_open_orders(session, pairs, connection_id);
        case V::KrakenSpot: co_return co_await kraken::spot_open_orders(session, pairs, connection_id);
        // Not spot venues.
        case V::Vornex: co_return co_await bingx::spot_open_orders(session, connection_id);
        // None of these ids is refused here: a futures session gets whatever BingX's spot function
        // makes of it. The caller must therefore pick venue_open_orders for futures before
        // calling, and not count on an error from this switch.
        case V::BinanceUsdm: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BybitLinear: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::OkxSwap: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BitgetUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::GateUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::MexcUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::KucoinUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BingxSwap: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::HtxLinear: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::Hyperliquid: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::AsterUsdm: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::PhemexUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BlofinUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::XtUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BitunixUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::WhitebitUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::KrakenPerp: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::CdcPerp: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::OrangexUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::OurbitUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::LighterPerp: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::ApexUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::GrvtPerp: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BinanceCoinm: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::BitfinexPerp: co_return co_await bingx::spot_open_orders(session, connection_id);
        case V::WeexUsdt: co_return co_await bingx::spot_open_orders(session, connection_id);
    }
    // Reached only when no case names the id. It is still needed, because running off the end of a
    // coroutine that has to return a value is undefined behaviour. The word passed is Russian for
    // "orders".
    co_return unsupported("ордера", venue);
}

// There are three kinds of outcome: the shared list_futures_orders run with a venue's arm, a
// coroutine of the venue's own, or an immediate unsupported result with no await. The choice rests
// on the session's id alone; connection_id is handed on without being looked at. For example,
// OkxSwap lists through okx::open_orders_arm(), PhemexUsdt awaits phemex::futures_open_orders, and
// LighterPerp returns unsupported.
boost::asio::awaitable<Result<OpenOrderList>> venue_open_orders(VenueSession& session,
                                                                std::uint32_t connection_id) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Futures venues of the generic client; the ones without trading have no orders to read.
        case V::OkxSwap:
            // Even if open_orders_arm() returns a temporary, it lives through the whole await,
            // because temporaries last until the end of the full co_return expression. Storing the
            // awaitable first and awaiting it in a later statement would lose that guarantee.
            co_return co_await list_futures_orders(session, okx::open_orders_arm(), connection_id);
        case V::BitgetUsdt:
            co_return co_await list_futures_orders(session, bitget::open_orders_arm(), connection_id);
        case V::GateUsdt:
            co_return co_await list_futures_orders(session, gate::open_orders_arm(), connection_id);
        case V::MexcUsdt:
            co_return co_await list_futures_orders(session, mexc::open_orders_arm(), connection_id);
        case V::KucoinUsdt:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::BingxSwap:
            co_return co_await list_futures_orders(session, bingx::open_orders_arm(), connection_id);
        case V::HtxLinear:
            co_return co_await list_futures_orders(session, htx::open_orders_arm(), connection_id);
        // Hyperliquid, Phemex and GRVT bypass the shared lister, so a change to the
        // list_futures_orders call has no counterpart in their arms and must be made in their own
        // coroutines if it should hold there too.
        case V::Hyperliquid: co_return co_await hyperliquid::futures_open_orders(session, connection_id);
        case V::PhemexUsdt: co_return co_await phemex::futures_open_orders(session, connection_id);
        case V::BlofinUsdt:
            co_return co_await list_futures_orders(session, blofin::open_orders_arm(), connection_id);
        case V::XtUsdt: co_return co_await list_futures_orders(session, xt::open_orders_arm(), connection_id);
        case V::BitunixUsdt:
            co_return co_await list_futures_orders(session, bitunix::open_orders_arm(), connection_id);
        case V::WhitebitUsdt:
            co_return co_await list_futures_orders(session, whitebit::open_orders_arm(), connection_id);
        case V::KrakenPerp:
            co_return co_await list_futures_orders(session, kraken::open_orders_arm(), connection_id);
        case V::CdcPerp:
            co_return co_await list_futures_orders(session, cdc::open_orders_arm(), connection_id);
        case V::OrangexUsdt:
            co_return co_await list_futures_orders(session, orangex::open_orders_arm(), connection_id);
        // This id and the next two finish without awaiting anything. Ourbit shares MEXC's reader
        // for market messages, but it does not take MEXC's order arm here.
        case V::OurbitUsdt: co_return unsupported("ордера", venue);
        case V::LighterPerp: co_return unsupported("ордера", venue);
        case V::ApexUsdt: co_return unsupported("ордера", venue);
        case V::GrvtPerp: co_return co_await grvt::futures_open_orders(session, connection_id);
        case V::BinanceCoinm:
            // Of the two Binance futures ids this is the one listed through a session; BinanceUsdm
            // is refused below.
            co_return co_await list_futures_orders(session, binance::coinm_open_orders_arm(), connection_id);
        case V::BitfinexPerp:
            co_return co_await list_futures_orders(session, bitfinex::perp_open_orders_arm(), connection_id);
        case V::WeexUsdt:
            co_return co_await list_futures_orders(session, weex::open_orders_arm(), connection_id);
        // Read through their own clients, never through a session.
        case V::BinanceUsdm: co_return unsupported("ордера", venue);
        case V::AsterUsdm: co_return unsupported("ордера", venue);
        case V::BybitLinear: co_return unsupported("ордера", venue);
        case V::Vornex: co_return unsupported("ордера", venue);
        // Spot rows come from the spot functions; here, like every id without an arm, they take KuCoin's.
        case V::BinanceSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::BybitSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::OkxSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::GateSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::KucoinSpot:
            // The same arm as KucoinUsdt above, so the spot id gets no treatment of its own here;
            // KuCoin's spot reader is reached through spot_open_orders.
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::BingxSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::BitgetSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::HtxSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::XtSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::HlSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::CdcSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::UpbitKrw:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::BithumbKrw:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::WhitebitSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::BitfinexSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::LbankSpot:
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
        case V::KrakenSpot:
            // KrakenSpot shows how much the choice of coroutine matters: here it gets KuCoin's
            // arm, in spot_open_orders it gets Kraken's own reader together with the pair cache.
            co_return co_await list_futures_orders(session, kucoin::open_orders_arm(), connection_id);
    }
    co_return unsupported("ордера", venue);
}

}  // namespace dudovevo
