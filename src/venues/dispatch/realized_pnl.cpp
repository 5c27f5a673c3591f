/*
 * Reads the realised P&L of a session's venue since a start time. Most arms that have a request of
 * their own pair two venue functions, one that describes the request and one that reads the reply,
 * and `read_pnl_call` joins them over the session; Hyperliquid and COIN-M bring a whole coroutine
 * instead. Some futures venues answer with zeros at once, and the ids left over share KuCoin's
 * pair through `kucoin_pnl`.
 */
#include "venues/dispatch/realized_pnl.hpp"

#include "venues/balance_steps.hpp"
#include "venues/binance/pnl.hpp"
#include "venues/bingx/pnl.hpp"
#include "venues/bitget/pnl.hpp"
#include "venues/bitunix/pnl.hpp"
#include "venues/blofin/pnl.hpp"
#include "venues/gate/pnl.hpp"
#include "venues/grvt/pnl.hpp"
#include "venues/hyperliquid/pnl.hpp"
#include "venues/kucoin/pnl.hpp"
#include "venues/okx/pnl.hpp"
#include "venues/weex/pnl.hpp"

namespace dudovevo {

namespace {

// The arm of every venue id that has none of its own.
boost::asio::awaitable<Result<PnlTotals>> kucoin_pnl(VenueSession& s, std::int64_t start_ms) {
    // `start_ms` is given twice on purpose: once to build the request and once for the handling of
    // its reply. Both must be the same value, or the rows asked for and the rows counted would
    // cover different spans.
    co_return co_await read_pnl_call(s, kucoin::pnl_call(start_ms), start_ms, kucoin::read_realized_pnl);
}

}  // namespace

// The session is used across the wait and must outlive it. Errors from the chosen arm go to the
// caller as they are.
boost::asio::awaitable<Result<PnlTotals>> venue_realized_pnl(VenueSession& s, std::int64_t start_ms) {
    using V = VenueId;
    switch (s.venue()) {
        case V::Vornex: co_return co_await kucoin_pnl(s, start_ms);
        case V::BinanceUsdm: co_return co_await kucoin_pnl(s, start_ms);
        case V::BinanceSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::BybitLinear: co_return co_await kucoin_pnl(s, start_ms);
        case V::BybitSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::OkxSwap:
            // The call and the reader must come from the same venue namespace; the compiler would
            // not notice a mixed pair, as the functions are used alike for each venue.
            co_return co_await read_pnl_call(s, okx::pnl_call(start_ms), start_ms, okx::read_realized_pnl);
        case V::OkxSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::BitgetUsdt:
            co_return co_await read_pnl_call(s, bitget::pnl_call(start_ms), start_ms,
                                             bitget::read_realized_pnl);
        case V::BitgetSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::GateUsdt:
            co_return co_await read_pnl_call(s, gate::pnl_call(start_ms), start_ms, gate::read_realized_pnl);
        case V::GateSpot: co_return co_await kucoin_pnl(s, start_ms);
        // A success with empty totals and not an error, so the caller cannot tell it from an
        // account without rows in the span. A caller that shows the figure must know which venues
        // answer this way.
        case V::MexcUsdt: co_return PnlTotals{};
        case V::KucoinUsdt: co_return co_await kucoin_pnl(s, start_ms);
        case V::KucoinSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::BingxSwap:
            co_return co_await read_pnl_call(s, bingx::pnl_call(start_ms), start_ms,
                                             bingx::read_realized_pnl);
        case V::BingxSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::HtxLinear: co_return PnlTotals{};
        case V::HtxSpot: co_return co_await kucoin_pnl(s, start_ms);
        // Does its own requests and reading, so `read_pnl_call` is not involved.
        case V::Hyperliquid: co_return co_await hyperliquid::venue_realized_pnl(s, start_ms);
        case V::AsterUsdm: co_return co_await kucoin_pnl(s, start_ms);
        case V::HlSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::PhemexUsdt: co_return PnlTotals{};
        case V::BlofinUsdt:
            co_return co_await read_pnl_call(s, blofin::pnl_call(start_ms), start_ms,
                                             blofin::read_realized_pnl);
        case V::XtUsdt: co_return PnlTotals{};
        case V::XtSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::BitunixUsdt:
            co_return co_await read_pnl_call(s, bitunix::pnl_call(start_ms), start_ms,
                                             bitunix::read_realized_pnl);
        case V::WhitebitUsdt: co_return PnlTotals{};
        case V::WhitebitSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::BitfinexSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::KrakenPerp: co_return PnlTotals{};
        case V::KrakenSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::CdcPerp: co_return PnlTotals{};
        case V::CdcSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::UpbitKrw: co_return co_await kucoin_pnl(s, start_ms);
        case V::BithumbKrw: co_return co_await kucoin_pnl(s, start_ms);
        case V::LbankSpot: co_return co_await kucoin_pnl(s, start_ms);
        case V::OrangexUsdt: co_return PnlTotals{};
        // This id and the next two have no private client, yet they still have KuCoin's arm here
        // and not the zeros. Check `private_client` before calling for them.
        case V::OurbitUsdt: co_return co_await kucoin_pnl(s, start_ms);
        case V::LighterPerp: co_return co_await kucoin_pnl(s, start_ms);
        case V::ApexUsdt: co_return co_await kucoin_pnl(s, start_ms);
        case V::GrvtPerp:
            // GRVT's request is built from the passphrase field of the keys as well as the start
            // time, so that field must be filled in for this venue.
            co_return co_await read_pnl_call(s, grvt::pnl_call(s.keys().passphrase, start_ms), start_ms,
                                             grvt::read_realized_pnl);
        // Named apart from the other venues' functions, as the Binance namespace serves more than
        // one account kind.
        case V::BinanceCoinm: co_return co_await binance::coinm_realized_pnl(s, start_ms);
        case V::BitfinexPerp: co_return PnlTotals{};
        case V::WeexUsdt:
            co_return co_await read_pnl_call(s, weex::pnl_call(start_ms), start_ms, weex::read_realized_pnl);
    }
    // A value outside the enumerators is treated like the ids without an arm of their own.
    co_return co_await kucoin_pnl(s, start_ms);
}

}  // namespace dudovevo
