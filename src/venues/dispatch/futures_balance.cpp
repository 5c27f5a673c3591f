/*
 * Reads the balance of a futures connection by pairing a venue's request with the function that
 * reads its reply. The switch on the session's venue id hands such a pair to read_balance_call,
 * which gives back the summary or an error. COIN-M goes to a function that does its whole read
 * itself, and the ids without their own arm share kucoin_balance. Nothing is kept between calls:
 * the keys some requests need come from the session each time.
 */
#include "venues/dispatch/futures_balance.hpp"

#include "venues/balance_steps.hpp"
#include "venues/binance/balance.hpp"
#include "venues/bingx/account.hpp"
#include "venues/bitfinex/account.hpp"
#include "venues/bitget/account.hpp"
#include "venues/bitunix/account.hpp"
#include "venues/blofin/account.hpp"
#include "venues/cdc/account.hpp"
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

namespace {

// The arm of every venue id that has none of its own.
boost::asio::awaitable<Result<BalanceSummary>> kucoin_balance(VenueSession& s) {
    // The request and the reader must belong to the same venue, since the reader looks for the
    // fields of that venue's reply. The reader is passed as a function, not called here, because
    // the reply exists only after the request has been made.
    co_return co_await read_balance_call(s, kucoin::futures_balance_call(), kucoin::read_futures_balance);
}

}  // namespace

// The session is used by reference while the request is under way, so it must outlive the await.
// The summary or error of the chosen arm is returned unchanged.
boost::asio::awaitable<Result<BalanceSummary>> venue_futures_balance(VenueSession& s) {
    using V = VenueId;
    // The arms choose by id alone. No check is made that the id is a futures one, so a spot id
    // gets a request too.
    switch (s.venue()) {
        // This arm and the others that call kucoin_balance give the same result as the return
        // after the switch. To give one of these ids its own balance, replace its arm; changing
        // the helper would change all of them at once.
        case V::Vornex: co_return co_await kucoin_balance(s);
        case V::BinanceUsdm: co_return co_await kucoin_balance(s);
        case V::BinanceSpot: co_return co_await kucoin_balance(s);
        case V::BybitLinear: co_return co_await kucoin_balance(s);
        case V::BybitSpot: co_return co_await kucoin_balance(s);
        // Only the swap id uses OKX's own pair; the spot id just below takes the shared helper.
        // The same split holds for the other families that have both a futures and a spot id here.
        case V::OkxSwap:
            co_return co_await read_balance_call(s, okx::futures_balance_call(), okx::read_futures_balance);
        case V::OkxSpot: co_return co_await kucoin_balance(s);
        case V::BitgetUsdt:
            co_return co_await read_balance_call(s, bitget::futures_balance_call(),
                                                 bitget::read_futures_balance);
        case V::BitgetSpot: co_return co_await kucoin_balance(s);
        case V::GateUsdt:
            co_return co_await read_balance_call(s, gate::futures_balance_call(), gate::read_futures_balance);
        case V::GateSpot: co_return co_await kucoin_balance(s);
        case V::MexcUsdt:
            co_return co_await read_balance_call(s, mexc::futures_balance_call(), mexc::read_futures_balance);
        // For this id the helper is the venue's own read and not a fallback, so the helper has to
        // stay correct for KuCoin futures whatever the other arms need.
        case V::KucoinUsdt: co_return co_await kucoin_balance(s);
        case V::KucoinSpot: co_return co_await kucoin_balance(s);
        case V::BingxSwap:
            co_return co_await read_balance_call(s, bingx::futures_balance_call(),
                                                 bingx::read_futures_balance);
        case V::BingxSpot: co_return co_await kucoin_balance(s);
        case V::HtxLinear:
            co_return co_await read_balance_call(s, htx::futures_balance_call(), htx::read_futures_balance);
        case V::HtxSpot: co_return co_await kucoin_balance(s);
        case V::Hyperliquid:
            // This request depends on the session's api_key, unlike those built without arguments,
            // so it has to be built anew for each session and can't be shared between accounts.
            co_return co_await read_balance_call(s, hyperliquid::futures_balance_call(s.keys().api_key),
                                                 hyperliquid::read_futures_balance);
        case V::AsterUsdm: co_return co_await kucoin_balance(s);
        case V::HlSpot: co_return co_await kucoin_balance(s);
        case V::PhemexUsdt:
            co_return co_await read_balance_call(s, phemex::futures_balance_call(),
                                                 phemex::read_futures_balance);
        case V::BlofinUsdt:
            co_return co_await read_balance_call(s, blofin::futures_balance_call(),
                                                 blofin::read_futures_balance);
        case V::XtUsdt:
            co_return co_await read_balance_call(s, xt::futures_balance_call(), xt::read_futures_balance);
        case V::XtSpot: co_return co_await kucoin_balance(s);
        case V::BitunixUsdt:
            co_return co_await read_balance_call(s, bitunix::futures_balance_call(),
                                                 bitunix::read_futures_balance);
        case V::WhitebitUsdt:
            co_return co_await read_balance_call(s, whitebit::futures_balance_call(),
                                                 whitebit::read_futures_balance);
        case V::WhitebitSpot: co_return co_await kucoin_balance(s);
        case V::BitfinexSpot: co_return co_await kucoin_balance(s);
        case V::KrakenPerp:
            co_return co_await read_balance_call(s, kraken::futures_balance_call(),
                                                 kraken::read_futures_balance);
        case V::KrakenSpot: co_return co_await kucoin_balance(s);
        case V::CdcPerp:
            co_return co_await read_balance_call(s, cdc::futures_balance_call(), cdc::read_futures_balance);
        case V::CdcSpot: co_return co_await kucoin_balance(s);
        case V::UpbitKrw: co_return co_await kucoin_balance(s);
        case V::BithumbKrw: co_return co_await kucoin_balance(s);
        case V::LbankSpot: co_return co_await kucoin_balance(s);
        case V::OrangexUsdt:
            co_return co_await read_balance_call(s, orangex::futures_balance_call(),
                                                 orangex::read_futures_balance);
        // Ourbit shares MEXC's namespace for instruments and market data, but not here: its
        // balance does not go through the MEXC pair.
        case V::OurbitUsdt: co_return co_await kucoin_balance(s);
        case V::LighterPerp: co_return co_await kucoin_balance(s);
        case V::ApexUsdt: co_return co_await kucoin_balance(s);
        case V::GrvtPerp:
            // GRVT's request is built from the passphrase field, where Hyperliquid's takes
            // api_key. The two key fields are not interchangeable between these arms.
            co_return co_await read_balance_call(s, grvt::futures_balance_call(s.keys().passphrase),
                                                 grvt::read_futures_balance);
        // Gets the whole session instead of a request and a reader: this balance takes two
        // requests, while read_balance_call is given just one.
        case V::BinanceCoinm: co_return co_await binance::coinm_futures_balance(s);
        case V::BitfinexPerp:
            co_return co_await read_balance_call(s, bitfinex::futures_balance_call(),
                                                 bitfinex::read_futures_balance);
        case V::WeexUsdt:
            co_return co_await read_balance_call(s, weex::futures_balance_call(), weex::read_futures_balance);
    }
    // For a value that matches no arm. Unlike fills_of_venue, which answers such a value with an
    // error, this still makes KuCoin's request.
    co_return co_await kucoin_balance(s);
}

}  // namespace dudovevo
