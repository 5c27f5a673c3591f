/*
 * Places one limit order through the venue named by the session and returns that venue function's
 * answer as it is. Futures and spot have separate coroutines with different results: the first
 * yields an optional string, the second a SpotPlaced, and the second also needs the pair cache.
 * The caller must pick the one that fits the account, since ids of the other kind go to a fixed
 * substitute and are not refused. The switches neither alter the order nor repeat a request, so
 * one call awaits at most one venue function.
 */
#include "venues/dispatch/place_limit_order.hpp"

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

// The order is taken by value and lives in the coroutine frame, while the session is a reference
// and must last until the await ends. Moving the order in every case is sound because each case
// returns at once: a single move happens and nothing reads the order afterwards. A step added
// after an await, such as logging the order, would have to save what it needs beforehand.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    using V = VenueId;
    const VenueId venue = session.venue();
    // There is no default label, so compilers that warn about unhandled enumerators can point here
    // when VenueId grows. A new venue needs a case in this switch, in the spot one below, in both
    // order listings and in the market message dispatch.
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return co_await okx::place_limit_order(session, std::move(order));
        case V::BitgetUsdt: co_return co_await bitget::place_limit_order(session, std::move(order));
        case V::GateUsdt: co_return co_await gate::place_limit_order(session, std::move(order));
        case V::MexcUsdt: co_return co_await mexc::place_limit_order(session, std::move(order));
        // KuCoin's request is this id's own and also the shared arm for ids without one, so a
        // change inside kucoin::place_limit_order reaches all of those cases too.
        case V::KucoinUsdt: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BingxSwap: co_return co_await bingx::place_limit_order(session, std::move(order));
        case V::HtxLinear: co_return co_await htx::place_limit_order(session, std::move(order));
        // Signed through clients of their own or the web session; like every id without an arm of its
        // own, they take KuCoin's request.
        case V::Vornex: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BinanceUsdm: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BybitLinear: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::AsterUsdm: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::Hyperliquid: co_return co_await hyperliquid::place_limit_order(session, std::move(order));
        case V::PhemexUsdt: co_return co_await phemex::place_limit_order(session, std::move(order));
        case V::BlofinUsdt: co_return co_await blofin::place_limit_order(session, std::move(order));
        case V::XtUsdt: co_return co_await xt::place_limit_order(session, std::move(order));
        case V::BitunixUsdt: co_return co_await bitunix::place_limit_order(session, std::move(order));
        case V::WhitebitUsdt: co_return co_await whitebit::place_limit_order(session, std::move(order));
        // Spot orders go through the spot functions below.
        case V::BinanceSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        // A spot id is not turned away here, so the caller must have chosen spot_place_limit_order
        // beforehand. UpbitKrw, for example, ends in kucoin::place_limit_order in this switch and
        // in upbit::spot_place_limit_order in the other.
        case V::BybitSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::OkxSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BitgetSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::GateSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::KucoinSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BingxSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::HtxSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::HlSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::XtSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::WhitebitSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BitfinexSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::KrakenSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::CdcSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::UpbitKrw: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::BithumbKrw: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::LbankSpot: co_return co_await kucoin::place_limit_order(session, std::move(order));
        // From here the list returns to futures ids with requests of their own. The order of the
        // groups has no effect, since cases are matched by value and each one returns.
        case V::KrakenPerp: co_return co_await kraken::place_limit_order(session, std::move(order));
        case V::CdcPerp: co_return co_await cdc::place_limit_order(session, std::move(order));
        case V::OrangexUsdt: co_return co_await orangex::place_limit_order(session, std::move(order));
        case V::GrvtPerp: co_return co_await grvt::place_limit_order(session, std::move(order));
        // Of the Binance ids, this is the one that reaches a Binance function in this switch.
        case V::BinanceCoinm: co_return co_await binance::coinm_place_limit_order(session, std::move(order));
        case V::BitfinexPerp: co_return co_await bitfinex::place_limit_order(session, std::move(order));
        case V::WeexUsdt: co_return co_await weex::place_limit_order(session, std::move(order));
        // Unlike venue_open_orders, which answers this id and the next two with unsupported, this
        // switch gives them an arm. The two lists are kept separately, so look at both when
        // changing one of these venues.
        case V::OurbitUsdt: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::LighterPerp: co_return co_await kucoin::place_limit_order(session, std::move(order));
        case V::ApexUsdt: co_return co_await kucoin::place_limit_order(session, std::move(order));
    }
    // No venue function has been called when this line is reached, and the order has not been
    // moved from. The word passed is Russian for "placement".
    co_return unsupported("размещение", venue);
}

// Every arm gets the pair cache here, while in spot_open_orders only some do. Session and pairs
// must outlive the await; the order belongs to this frame, as in the futures coroutine. For
// example, HlSpot awaits hyperliquid::spot_place_limit_order with the session, the cache and the
// moved order, and its SpotPlaced or its error is returned unchanged.
boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // The Binance and Bybit spot clients sign through their own sessions and never come here;
        // like every id without an arm, they take the BingX one.
        case V::BinanceSpot: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BybitSpot: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        // The arms down to XT pass the order as an lvalue, so the venue function either copies it
        // or refers to the object in this frame, which stays alive until the await ends. A
        // function that took the order by rvalue reference would not compile in this form.
        case V::OkxSpot: co_return co_await okx::spot_place_limit_order(session, pairs, order);
        case V::GateSpot: co_return co_await gate::spot_place_limit_order(session, pairs, order);
        case V::KucoinSpot: co_return co_await kucoin::spot_place_limit_order(session, pairs, order);
        case V::BingxSpot: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BitgetSpot: co_return co_await bitget::spot_place_limit_order(session, pairs, order);
        case V::HtxSpot: co_return co_await htx::spot_place_limit_order(session, pairs, order);
        case V::XtSpot: co_return co_await xt::spot_place_limit_order(session, pairs, order);
        // The rest of the spot venues.
        case V::HlSpot:
            // From here to Kraken the order is moved instead, which spares a copy where the venue
            // function takes it by value. Either form works, because nothing uses the order after
            // the call.
            co_return co_await hyperliquid::spot_place_limit_order(session, pairs, std::move(order));
        case V::CdcSpot: co_return co_await cdc::spot_place_limit_order(session, pairs, std::move(order));
        case V::UpbitKrw: co_return co_await upbit::spot_place_limit_order(session, pairs, std::move(order));
        case V::BithumbKrw:
            // Bithumb orders go through Upbit's function with no extra argument to mark them, so a
            // change made there for Upbit applies to Bithumb as well.
            co_return co_await upbit::spot_place_limit_order(session, pairs, std::move(order));
        case V::WhitebitSpot:
            co_return co_await whitebit::spot_place_limit_order(session, pairs, std::move(order));
        case V::BitfinexSpot:
            co_return co_await bitfinex::spot_place_limit_order(session, pairs, std::move(order));
        case V::LbankSpot: co_return co_await lbank::spot_place_limit_order(session, pairs, std::move(order));
        case V::KrakenSpot:
            co_return co_await kraken::spot_place_limit_order(session, pairs, std::move(order));
        // Not spot venues.
        case V::Vornex: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        // The coroutine called decides between futures and spot, not the id. GateUsdt, for
        // example, runs gate::place_limit_order in the futures switch above but
        // bingx::spot_place_limit_order here.
        case V::BinanceUsdm: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BybitLinear: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::OkxSwap: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BitgetUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::GateUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::MexcUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::KucoinUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BingxSwap: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::HtxLinear: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::Hyperliquid: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::AsterUsdm: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::PhemexUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BlofinUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::XtUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BitunixUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::WhitebitUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::KrakenPerp: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::CdcPerp: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::OrangexUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::OurbitUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::LighterPerp: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::ApexUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::GrvtPerp: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BinanceCoinm: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::BitfinexPerp: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
        case V::WeexUsdt: co_return co_await bingx::spot_place_limit_order(session, pairs, order);
    }
    // The value made by unsupported has to convert to Result<SpotPlaced> here, to the optional
    // string result above and to the order list result in the listings, so a change to its return
    // type must suit all three.
    co_return unsupported("размещение", venue);
}

}  // namespace dudovevo
