/*
 * Maps a venue id to the description of its spot balance read, with one switch and no state of its
 * own. An arm calls a builder from a venue namespace, and the finished BalanceCall goes straight
 * back to the caller. The function gets no session and awaits nothing. The futures ids share the
 * BingX builder, and two spot ids answer with a call whose road is None.
 */
#include "venues/dispatch/balance_request.hpp"

#include "venues/binance/account.hpp"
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
#include "venues/lbank/account.hpp"
#include "venues/mexc/account.hpp"
#include "venues/okx/account.hpp"
#include "venues/orangex/account.hpp"
#include "venues/phemex/account.hpp"
#include "venues/upbit/account.hpp"
#include "venues/weex/account.hpp"
#include "venues/whitebit/account.hpp"
#include "venues/xt/account.hpp"

namespace dudovevo {

// Both views go on unchecked, each to a single arm, so an empty wallet or account id reaches the
// builder as it is. The other arms ignore them, so a caller may pass empty views for those venues.
BalanceCall spot_balance_call(VenueId venue, std::string_view wallet, std::string_view htx_account_id) {
    using V = VenueId;
    // There is no default label, so a compiler with switch warnings on can point out a VenueId
    // that has no case.
    switch (venue) {
        case V::Vornex: return bingx::spot_balance_call();
        case V::BinanceUsdm: return bingx::spot_balance_call();
        // Only the road is named and the other fields keep their defaults, so the caller has to
        // look at the road first.
        case V::BinanceSpot: return BalanceCall{.road = BalanceRoad::None};
        case V::BybitLinear: return bingx::spot_balance_call();
        case V::BybitSpot: return BalanceCall{.road = BalanceRoad::None};
        case V::OkxSwap: return bingx::spot_balance_call();
        case V::OkxSpot: return okx::spot_balance_call();
        case V::BitgetUsdt: return bingx::spot_balance_call();
        case V::BitgetSpot: return bitget::spot_balance_call();
        case V::GateUsdt: return bingx::spot_balance_call();
        case V::GateSpot: return gate::spot_balance_call();
        case V::MexcUsdt: return bingx::spot_balance_call();
        case V::KucoinUsdt: return bingx::spot_balance_call();
        case V::KucoinSpot: return kucoin::spot_balance_call();
        case V::BingxSwap: return bingx::spot_balance_call();
        case V::BingxSpot: return bingx::spot_balance_call();
        case V::HtxLinear: return bingx::spot_balance_call();
        case V::HtxSpot: return htx::spot_balance_call(htx_account_id);
        case V::Hyperliquid: return bingx::spot_balance_call();
        case V::AsterUsdm: return bingx::spot_balance_call();
        // Only the spot id uses the wallet; V::Hyperliquid above takes the shared BingX builder.
        case V::HlSpot: return hyperliquid::spot_balance_call(wallet);
        case V::PhemexUsdt: return bingx::spot_balance_call();
        case V::BlofinUsdt: return bingx::spot_balance_call();
        case V::XtUsdt: return bingx::spot_balance_call();
        case V::XtSpot: return xt::spot_balance_call();
        case V::BitunixUsdt: return bingx::spot_balance_call();
        case V::WhitebitUsdt: return bingx::spot_balance_call();
        case V::WhitebitSpot: return whitebit::spot_balance_call();
        case V::BitfinexSpot: return bitfinex::spot_balance_call();
        case V::KrakenPerp: return bingx::spot_balance_call();
        case V::KrakenSpot: return kraken::spot_balance_call();
        case V::CdcPerp: return bingx::spot_balance_call();
        case V::CdcSpot: return cdc::spot_balance_call();
        case V::UpbitKrw: return upbit::spot_balance_call();
        // Uses Upbit's builder, so a change to that builder affects both ids.
        case V::BithumbKrw: return upbit::spot_balance_call();
        case V::LbankSpot: return lbank::spot_balance_call();
        case V::OrangexUsdt: return bingx::spot_balance_call();
        case V::OurbitUsdt: return bingx::spot_balance_call();
        case V::LighterPerp: return bingx::spot_balance_call();
        case V::ApexUsdt: return bingx::spot_balance_call();
        case V::GrvtPerp: return bingx::spot_balance_call();
        case V::BinanceCoinm: return bingx::spot_balance_call();
        case V::BitfinexPerp: return bingx::spot_balance_call();
        case V::WeexUsdt: return bingx::spot_balance_call();
    }
    // Reached by a value that matches no case; it gets the same BingX call as the futures ids, not
    // an error.
    return bingx::spot_balance_call();
}

}  // namespace dudovevo
