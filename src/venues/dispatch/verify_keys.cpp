/*
 * Maps a venue to the arm that checks an API key there. The arm is built anew on each call by a
 * function in the adapter's namespace; the switch only selects that builder, so nothing is sent
 * here and no state is kept. A case that names kucoin for another venue is the shared fallback and
 * says nothing about that venue's own protocol.
 */
#include "venues/dispatch/verify_keys.hpp"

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
#include "venues/mexc/account.hpp"
#include "venues/okx/account.hpp"
#include "venues/orangex/account.hpp"
#include "venues/phemex/account.hpp"
#include "venues/weex/account.hpp"
#include "venues/whitebit/account.hpp"
#include "venues/xt/account.hpp"

namespace dudovevo {

KeyCheckArm key_check_arm(VenueId venue) {
    using V = VenueId;
    // The fallback venues are listed by name too, so giving one of them its own check means
    // changing its one case and adding the adapter's include.
    switch (venue) {
        case V::Vornex: return kucoin::key_check_arm();
        case V::BinanceUsdm: return kucoin::key_check_arm();
        case V::BinanceSpot: return kucoin::key_check_arm();
        case V::BybitLinear: return kucoin::key_check_arm();
        case V::BybitSpot: return kucoin::key_check_arm();
        case V::OkxSwap: return okx::key_check_arm();
        // A check for an exchange's futures does not carry over to its spot side: OkxSwap takes
        // the OKX arm while OkxSpot takes the fallback. Bitget, Gate, BingX, HTX, XT, Whitebit,
        // Kraken, Bitfinex and Cdc are split the same way.
        case V::OkxSpot: return kucoin::key_check_arm();
        case V::BitgetUsdt: return bitget::key_check_arm();
        case V::BitgetSpot: return kucoin::key_check_arm();
        case V::GateUsdt: return gate::key_check_arm();
        case V::GateSpot: return kucoin::key_check_arm();
        case V::MexcUsdt: return mexc::key_check_arm();
        case V::KucoinUsdt: return kucoin::key_check_arm();
        case V::KucoinSpot: return kucoin::key_check_arm();
        case V::BingxSwap: return bingx::key_check_arm();
        case V::BingxSpot: return kucoin::key_check_arm();
        case V::HtxLinear: return htx::key_check_arm();
        case V::HtxSpot: return kucoin::key_check_arm();
        case V::Hyperliquid: return hyperliquid::key_check_arm();
        case V::AsterUsdm: return kucoin::key_check_arm();
        case V::HlSpot: return kucoin::key_check_arm();
        case V::PhemexUsdt: return phemex::key_check_arm();
        case V::BlofinUsdt: return blofin::key_check_arm();
        case V::XtUsdt: return xt::key_check_arm();
        case V::XtSpot: return kucoin::key_check_arm();
        case V::BitunixUsdt: return bitunix::key_check_arm();
        case V::WhitebitUsdt: return whitebit::key_check_arm();
        case V::WhitebitSpot: return kucoin::key_check_arm();
        case V::BitfinexSpot: return kucoin::key_check_arm();
        case V::KrakenPerp: return kraken::key_check_arm();
        case V::KrakenSpot: return kucoin::key_check_arm();
        case V::CdcPerp: return cdc::key_check_arm();
        case V::CdcSpot: return kucoin::key_check_arm();
        case V::UpbitKrw: return kucoin::key_check_arm();
        case V::BithumbKrw: return kucoin::key_check_arm();
        case V::LbankSpot: return kucoin::key_check_arm();
        case V::OrangexUsdt: return orangex::key_check_arm();
        case V::OurbitUsdt: return kucoin::key_check_arm();
        case V::LighterPerp: return kucoin::key_check_arm();
        case V::ApexUsdt: return kucoin::key_check_arm();
        case V::GrvtPerp: return grvt::key_check_arm();
        // This builder carries the market in its name and serves COIN-M alone; BinanceUsdm and
        // BinanceSpot above take the fallback.
        case V::BinanceCoinm: return binance::coinm_key_check_arm();
        case V::BitfinexPerp: return bitfinex::key_check_arm();
        case V::WeexUsdt: return weex::key_check_arm();
    }
    // A value that no case names takes the same fallback, so the caller receives an arm for any
    // input.
    return kucoin::key_check_arm();
}

}  // namespace dudovevo
