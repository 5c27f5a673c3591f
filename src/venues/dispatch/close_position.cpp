/*
 * Turns a close into one call of a venue's order function, with one coroutine for futures
 * positions and one for selling a spot holding at market. Control takes the same path in both:
 * read the session's venue, pick an arm, await that venue's function, return its result as it
 * came. close_position carries its request in one MarketClose, spot_market_sell in a symbol and a
 * quantity already written as text. The caller must pick the right one: spot ids in close_position
 * go to KuCoin's function, and futures ids in spot_market_sell go to BingX's.
 */
#include "venues/dispatch/close_position.hpp"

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

// The request comes by value, so the frame owns it across suspensions, while the session is a
// reference that must live until the await ends. No field of close is read here, so an empty or
// zero one reaches the venue function as given. An error result or an exception goes to the caller
// without a retry: one call here makes at most one call to a venue function.
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    using V = VenueId;
    const VenueId venue = session.venue();
    // One arm runs per call, so close is moved from at most once although std::move(close) stands
    // in every arm.
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return co_await okx::close_position(session, std::move(close));
        // The namespace must stay: an unqualified close_position(session, std::move(close)) would
        // pick the enclosing coroutine and recurse.
        case V::BitgetUsdt: co_return co_await bitget::close_position(session, std::move(close));
        case V::GateUsdt: co_return co_await gate::close_position(session, std::move(close));
        case V::MexcUsdt: co_return co_await mexc::close_position(session, std::move(close));
        // This function also serves the ids below that have none of their own, so a change to it
        // reaches further than KuCoin.
        case V::KucoinUsdt: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BingxSwap: co_return co_await bingx::close_position(session, std::move(close));
        // Traced for an HtxLinear session: the switch lands here, htx::close_position gets the
        // request, and its result goes back. A holding on HtxSpot is sold through spot_market_sell
        // instead.
        case V::HtxLinear: co_return co_await htx::close_position(session, std::move(close));
        // Signed through clients of their own or the web session; like every id without an arm of its
        // own, they take KuCoin's request.
        case V::Vornex: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BinanceUsdm: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BybitLinear: co_return co_await kucoin::close_position(session, std::move(close));
        case V::AsterUsdm: co_return co_await kucoin::close_position(session, std::move(close));
        case V::Hyperliquid: co_return co_await hyperliquid::close_position(session, std::move(close));
        case V::PhemexUsdt: co_return co_await phemex::close_position(session, std::move(close));
        case V::BlofinUsdt: co_return co_await blofin::close_position(session, std::move(close));
        case V::XtUsdt: co_return co_await xt::close_position(session, std::move(close));
        case V::BitunixUsdt: co_return co_await bitunix::close_position(session, std::move(close));
        case V::WhitebitUsdt: co_return co_await whitebit::close_position(session, std::move(close));
        // Spot orders go through the spot functions below.
        case V::BinanceSpot: co_return co_await kucoin::close_position(session, std::move(close));
        // The spot ids are named one by one, so an id added later shows up as a missing case
        // instead of slipping into a default.
        case V::BybitSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::OkxSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BitgetSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::GateSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::KucoinSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BingxSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::HtxSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::HlSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::XtSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::WhitebitSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BitfinexSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::KrakenSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::CdcSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::UpbitKrw: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BithumbKrw: co_return co_await kucoin::close_position(session, std::move(close));
        case V::LbankSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::KrakenPerp: co_return co_await kraken::close_position(session, std::move(close));
        // CDC uses one function to cancel both kinds of order, but closing is split: this one for
        // futures, cdc::spot_market_sell for spot.
        case V::CdcPerp: co_return co_await cdc::close_position(session, std::move(close));
        case V::OrangexUsdt: co_return co_await orangex::close_position(session, std::move(close));
        case V::GrvtPerp: co_return co_await grvt::close_position(session, std::move(close));
        // Coin-margined contracts have a close of their own in the binance namespace; BinanceUsdm
        // takes the KuCoin arm above.
        case V::BinanceCoinm: co_return co_await binance::coinm_close_position(session, std::move(close));
        case V::BitfinexPerp: co_return co_await bitfinex::close_position(session, std::move(close));
        case V::WeexUsdt: co_return co_await weex::close_position(session, std::move(close));
        case V::OurbitUsdt: co_return co_await kucoin::close_position(session, std::move(close));
        case V::LighterPerp: co_return co_await kucoin::close_position(session, std::move(close));
        case V::ApexUsdt: co_return co_await kucoin::close_position(session, std::move(close));
    }
    // Only a value without a case gets this far. The word means "closing" and differs from the one
    // spot_market_sell passes.
    co_return unsupported("закрытие", venue);
}

// Sells the amount it is given and does not look up here how much is held, so the caller decides
// the quantity. The text is forwarded as it stands: "0.0100" is neither parsed nor rounded on the
// way to the venue function, and an empty text is not stopped either. The session and pairs are
// references that must outlive the await; the two strings belong to the frame.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text) {
    using V = VenueId;
    const VenueId venue = session.venue();
    // With no default label, a compiler with switch warnings on can name an id missing from this
    // list.
    switch (venue) {
        // The Binance and Bybit spot clients sign through their own sessions and never come here;
        // like every id without an arm, they take the BingX one.
        case V::BinanceSpot: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BybitSpot: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        // This arm and those like it pass the strings without std::move, which leaves them owned
        // by this frame until the sell has finished.
        case V::OkxSpot: co_return co_await okx::spot_market_sell(session, symbol, quantity_text);
        case V::GateSpot: co_return co_await gate::spot_market_sell(session, symbol, quantity_text);
        case V::KucoinSpot: co_return co_await kucoin::spot_market_sell(session, symbol, quantity_text);
        // BingX's own arm. The borrowing ids call the same function with the same kinds of
        // argument, so it can tell the venues apart only through the session.
        case V::BingxSpot: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitgetSpot: co_return co_await bitget::spot_market_sell(session, symbol, quantity_text);
        // One of three arms that forward the pair cache, along with HlSpot and KrakenSpot. The
        // parameter is required for every venue, so callers need not know which ones use it.
        case V::HtxSpot: co_return co_await htx::spot_market_sell(session, pairs, symbol, quantity_text);
        case V::XtSpot: co_return co_await xt::spot_market_sell(session, symbol, quantity_text);
        // The rest of the spot venues.
        case V::HlSpot:
            // The strings are moved but pairs is not: the cache belongs to the caller, who may go
            // on using it after this sell.
            co_return co_await hyperliquid::spot_market_sell(session, pairs, std::move(symbol),
                                                             std::move(quantity_text));
        case V::CdcSpot:
            co_return co_await cdc::spot_market_sell(session, std::move(symbol), std::move(quantity_text));
        case V::UpbitKrw:
            // Selling needs the symbol, which Upbit's cancel does without, as there is no order id
            // yet to stand for it.
            co_return co_await upbit::spot_market_sell(session, std::move(symbol), std::move(quantity_text));
        case V::BithumbKrw:
            // Bithumb takes Upbit's function here, as it does for spot cancels and reply checks.
            co_return co_await upbit::spot_market_sell(session, std::move(symbol), std::move(quantity_text));
        case V::WhitebitSpot:
            co_return co_await whitebit::spot_market_sell(session, std::move(symbol),
                                                          std::move(quantity_text));
        case V::BitfinexSpot:
            co_return co_await bitfinex::spot_market_sell(session, std::move(symbol),
                                                          std::move(quantity_text));
        case V::LbankSpot:
            co_return co_await lbank::spot_market_sell(session, std::move(symbol), std::move(quantity_text));
        case V::KrakenSpot:
            // Kraken's sell is given the pair cache, although its spot cancel is not.
            co_return co_await kraken::spot_market_sell(session, pairs, std::move(symbol),
                                                        std::move(quantity_text));
        // Not spot venues.
        case V::Vornex: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        // A futures position is closed with close_position: GateUsdt reaches gate::close_position
        // there, but BingX's spot sell here.
        case V::BinanceUsdm: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BybitLinear: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::OkxSwap: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitgetUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::GateUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::MexcUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::KucoinUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BingxSwap: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::HtxLinear: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::Hyperliquid: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::AsterUsdm: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::PhemexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BlofinUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::XtUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitunixUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::WhitebitUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::KrakenPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::CdcPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::OrangexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::OurbitUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::LighterPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::ApexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::GrvtPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BinanceCoinm: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitfinexPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::WeexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
    }
    // No venue function has been awaited when this line runs, so this call has placed no sell. The
    // word means "sale".
    co_return unsupported("продажа", venue);
}

}  // namespace dudovevo
