/*
 * Reads an account's own fills from the session's venue and cuts them to the asked start time.
 * venue_fills takes one clock reading and passes it with the start to fills_of_venue, whose switch
 * picks the reader for the venue id. The list comes back the same way, and venue_fills drops the
 * rows that are too early before returning it. An error from a reader or from a refused venue
 * skips that filter and goes to the caller as it is.
 */
#include "venues/dispatch/fills.hpp"

#include <algorithm>

#include "venues/binance/coinm_fills.hpp"
#include "venues/bingx/fills.hpp"
#include "venues/bitfinex/fills.hpp"
#include "venues/bitget/fills.hpp"
#include "venues/bitunix/fills.hpp"
#include "venues/blofin/fills.hpp"
#include "venues/cdc/fills.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/fills.hpp"
#include "venues/grvt/fills.hpp"
#include "venues/htx/fills.hpp"
#include "venues/hyperliquid/fills.hpp"
#include "venues/kraken/fills.hpp"
#include "venues/kucoin/fills.hpp"
#include "venues/mexc/fills.hpp"
#include "venues/okx/fills.hpp"
#include "venues/orangex/fills.hpp"
#include "venues/phemex/fills.hpp"
#include "venues/weex/fills.hpp"
#include "venues/whitebit/fills.hpp"
#include "venues/xt/fills.hpp"

namespace dudovevo {

namespace {

// Both times are in milliseconds and go unchanged to the reader that is picked. The session is
// held by reference across the awaited read, so the caller must keep it alive until the result is
// there.
boost::asio::awaitable<Result<FillList>> fills_of_venue(VenueSession& session, std::int64_t start_ms,
                                                        std::int64_t now_ms) {
    using V = VenueId;
    // Read once, because the id is needed twice: to pick the arm and to name the venue in the
    // refusal.
    const VenueId venue = session.venue();
    // There is no default arm, so a compiler that warns about unhandled enumerators can point here
    // when a venue id is added.
    switch (venue) {
        case V::XtUsdt: co_return co_await xt::futures_fills(session, start_ms, now_ms);
        case V::Hyperliquid: co_return co_await hyperliquid::futures_fills(session, start_ms, now_ms);
        case V::CdcPerp: co_return co_await cdc::futures_fills(session, start_ms, now_ms);
        case V::OrangexUsdt: co_return co_await orangex::futures_fills(session, start_ms, now_ms);
        case V::BingxSwap: co_return co_await bingx::futures_fills(session, start_ms, now_ms);
        case V::BitunixUsdt: co_return co_await bitunix::futures_fills(session, start_ms, now_ms);
        case V::WhitebitUsdt: co_return co_await whitebit::futures_fills(session, start_ms, now_ms);
        case V::BlofinUsdt: co_return co_await blofin::futures_fills(session, start_ms, now_ms);
        case V::MexcUsdt: co_return co_await mexc::futures_fills(session, start_ms, now_ms);
        // The one Binance id with a reader here: USD-M is refused further down and spot takes the
        // shared arm.
        case V::BinanceCoinm: co_return co_await binance::coinm_fills(session, start_ms, now_ms);
        case V::PhemexUsdt: co_return co_await phemex::futures_fills(session, start_ms, now_ms);
        case V::WeexUsdt: co_return co_await weex::futures_fills(session, start_ms, now_ms);
        case V::BitfinexPerp: co_return co_await bitfinex::futures_fills(session, start_ms, now_ms);
        case V::KrakenPerp: co_return co_await kraken::futures_fills(session, start_ms, now_ms);
        case V::GrvtPerp: co_return co_await grvt::futures_fills(session, start_ms, now_ms);
        case V::HtxLinear: co_return co_await htx::futures_fills(session, start_ms, now_ms);
        case V::OkxSwap: co_return co_await okx::futures_fills(session, start_ms, now_ms);
        case V::BitgetUsdt: co_return co_await bitget::futures_fills(session, start_ms, now_ms);
        case V::GateUsdt: co_return co_await gate::futures_fills(session, start_ms, now_ms);
        // The venue's own reader, and also the one the spot arms below share, so a change to it
        // reaches those ids too.
        case V::KucoinUsdt: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        // No trading through these, so no fills to read.
        case V::OurbitUsdt: co_return unsupported("сделки", venue);
        // A refusal is returned without awaiting anything; the word passed along is Russian for
        // trades and names what the venue can't give.
        case V::LighterPerp: co_return unsupported("сделки", venue);
        case V::ApexUsdt: co_return unsupported("сделки", venue);
        // Read through their own clients, never through a session.
        case V::BinanceUsdm: co_return unsupported("сделки", venue);
        case V::AsterUsdm: co_return unsupported("сделки", venue);
        case V::BybitLinear: co_return unsupported("сделки", venue);
        case V::Vornex: co_return unsupported("сделки", venue);
        // Spot fills come from the spot functions; here, like every id without an arm, they take KuCoin's.
        case V::BinanceSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::BybitSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::OkxSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::GateSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::KucoinSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::BingxSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::BitgetSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::HtxSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::XtSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::HlSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::CdcSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::UpbitKrw: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::BithumbKrw: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::WhitebitSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::BitfinexSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::LbankSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
        case V::KrakenSpot: co_return co_await kucoin::futures_fills(session, start_ms, now_ms);
    }
    // A value that matches no arm ends here with an error and not with KuCoin's reader. Without
    // this line such a value would run off the end of a coroutine that has to return a result.
    co_return unsupported("сделки", venue);
}

}  // namespace

// The start is inclusive: with start_ms 1000, rows timed 999, 1000 and 1001 come back as 1000 and
// 1001. No upper bound is applied here, so a row later than the clock reading stays if the reader
// returned it.
boost::asio::awaitable<Result<FillList>> venue_fills(VenueSession& session, std::int64_t start_ms) {
    // Taken before the read is awaited, so the reader gets one fixed end time however long its
    // requests take.
    const std::int64_t now_ms = session.local_now_ms();
    auto list = co_await fills_of_venue(session, start_ms, now_ms);
    // Must come before the filter, which reaches into the list; on failure there are no rows to
    // look at.
    if (!list) co_return list.error();
    // Readers may return more than was asked, for example a whole page that begins before the
    // start, so the bound is enforced here for all of them alike. erase_if keeps the remaining
    // rows in their order, and an empty list stays empty.
    std::erase_if(list->rows, [start_ms](const FillRow& row) { return row.time < start_ms; });
    co_return list;
}

}  // namespace dudovevo
