/*
 * Picks the reader of open positions by the venue of the session and hands back that reader's
 * result unchanged, rows or error alike. The venue is taken from the session and not from a
 * parameter, so the chosen arm and the session it runs on agree for the futures venues that have a
 * reader of their own. Ids without one get the answer of `unsupported`, which is given no session.
 * Nothing is kept between calls and no rows are merged or filtered here; paging and the `cut` mark
 * are left to the readers.
 */
#include "venues/dispatch/positions.hpp"

#include "venues/binance/account.hpp"
#include "venues/bingx/account.hpp"
#include "venues/bitfinex/account.hpp"
#include "venues/bitget/account.hpp"
#include "venues/bitunix/account.hpp"
#include "venues/blofin/account.hpp"
#include "venues/cdc/account.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/account.hpp"
#include "venues/grvt/account.hpp"
#include "venues/htx/account.hpp"
#include "venues/hyperliquid/account.hpp"
#include "venues/kraken/account.hpp"
#include "venues/kucoin/account.hpp"
#include "venues/mexc/account.hpp"
#include "venues/okx/account.hpp"
#include "venues/orangex/account.hpp"
#include "venues/phemex/account.hpp"
#include "venues/weex/account.hpp"
#include "venues/whitebit/account.hpp"
#include "venues/xt/account.hpp"

namespace dudovevo {

// An asio awaitable starts when it is awaited, and the session is held by reference until the
// reader finishes, so the session must outlive the whole wait. `connection_id` is passed on to the
// reader without being looked at.
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    using V = VenueId;
    // Read once, before any wait, so that the id that picks the arm is the same id the
    // `unsupported` answers are built with.
    const VenueId venue = session.venue();
    // There is no default arm, so a compiler that warns about unhandled enumerators can point here
    // when a venue id is added. Keep it that way, or a new id would silently take the fallback.
    switch (venue) {
        // Futures venues of the generic client.
        case V::OkxSwap: co_return co_await okx::venue_positions(session, connection_id);
        case V::BitgetUsdt: co_return co_await bitget::venue_positions(session, connection_id);
        case V::GateUsdt: co_return co_await gate::venue_positions(session, connection_id);
        case V::MexcUsdt: co_return co_await mexc::venue_positions(session, connection_id);
        case V::KucoinUsdt: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::BingxSwap: co_return co_await bingx::venue_positions(session, connection_id);
        case V::HtxLinear: co_return co_await htx::venue_positions(session, connection_id);
        case V::Hyperliquid: co_return co_await hyperliquid::venue_positions(session, connection_id);
        case V::PhemexUsdt: co_return co_await phemex::venue_positions(session, connection_id);
        case V::BlofinUsdt: co_return co_await blofin::venue_positions(session, connection_id);
        case V::XtUsdt: co_return co_await xt::venue_positions(session, connection_id);
        case V::BitunixUsdt: co_return co_await bitunix::venue_positions(session, connection_id);
        case V::WhitebitUsdt: co_return co_await whitebit::venue_positions(session, connection_id);
        case V::KrakenPerp: co_return co_await kraken::venue_positions(session, connection_id);
        case V::CdcPerp: co_return co_await cdc::venue_positions(session, connection_id);
        case V::OrangexUsdt: co_return co_await orangex::venue_positions(session, connection_id);
        // For this id and the next two `private_client` gives `None`, so there is no client to
        // ask. The text is the Russian word for "positions", the subject of the answer.
        case V::OurbitUsdt: co_return unsupported("позиции", venue);
        case V::LighterPerp: co_return unsupported("позиции", venue);
        case V::ApexUsdt: co_return unsupported("позиции", venue);
        case V::GrvtPerp: co_return co_await grvt::venue_positions(session, connection_id);
        // The coin-margined account goes through the generic session and has its own reader; the
        // USD-M account is a separate id and is answered as unsupported below.
        case V::BinanceCoinm: co_return co_await binance::coinm_venue_positions(session, connection_id);
        case V::BitfinexPerp: co_return co_await bitfinex::venue_positions(session, connection_id);
        case V::WeexUsdt: co_return co_await weex::venue_positions(session, connection_id);
        // Read through their own clients, never through a session.
        case V::BinanceUsdm: co_return unsupported("позиции", venue);
        // `private_client` assigns this id to the Binance client, as it does USD-M; adding a
        // reader here would have to go together with a change of that assignment.
        case V::AsterUsdm: co_return unsupported("позиции", venue);
        case V::BybitLinear: co_return unsupported("позиции", venue);
        case V::Vornex: co_return unsupported("позиции", venue);
        // Spot rows come from the spot functions; here, like every id without an arm, they take KuCoin's.
        case V::BinanceSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        // What is borrowed from KuCoin is the reader; the session is still the one of the spot
        // venue. A caller that wants spot rows has to branch off before it gets here.
        case V::BybitSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::OkxSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::GateSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::KucoinSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::BingxSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::BitgetSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::HtxSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::XtSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::HlSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::CdcSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::UpbitKrw: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::BithumbKrw: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::WhitebitSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::BitfinexSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::LbankSpot: co_return co_await kucoin::venue_positions(session, connection_id);
        case V::KrakenSpot: co_return co_await kucoin::venue_positions(session, connection_id);
    }
    // Reached when the value equals none of the enumerators above, for instance a number cast to
    // `VenueId`. Leaving a coroutine that returns a value without a `co_return` is undefined
    // behaviour, so this line has to stay even with every id listed.
    co_return unsupported("позиции", venue);
}

}  // namespace dudovevo
