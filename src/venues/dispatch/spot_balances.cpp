/*
 * Turns the parsed reply of a spot balance request into balance rows. spot_balance_rows makes a
 * RowPicker and passes it to pick_balance_rows, which walks to the venue's list or object and
 * gives it to that venue's reader. The picker remembers whether a step met the wrong shape, so the
 * lookups can be nested without a check after each one. The verdict is asked for once at the end,
 * and rows read from a misshapen payload are then dropped. Venues with no reader of their own
 * share Binance's, applied to a "balances" list.
 */
#include "venues/dispatch/spot_balances.hpp"

#include "core/json.hpp"
#include "venues/binance/spot_account.hpp"
#include "venues/bitfinex/spot_account.hpp"
#include "venues/bitget/spot_account.hpp"
#include "venues/cdc/spot_account.hpp"
#include "venues/dispatch/row_picker.hpp"
#include "venues/gate/spot_account.hpp"
#include "venues/htx/spot_account.hpp"
#include "venues/hyperliquid/spot_account.hpp"
#include "venues/kraken/spot_account.hpp"
#include "venues/kucoin/spot_account.hpp"
#include "venues/lbank/spot_account.hpp"
#include "venues/okx/spot_account.hpp"
#include "venues/upbit/spot_account.hpp"
#include "venues/whitebit/spot_account.hpp"
#include "venues/xt/spot_account.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// The nested picks run from the inside out, each taking the pointer the inner one returned. The
// rows that come back count only after the caller has asked pick.unexpected(), because a mismatch
// is not visible in the vector itself. kraken_pairs is used by the KrakenSpot arm alone.
std::vector<SpotBalanceRow> pick_balance_rows(RowPicker& pick, VenueId venue, const json::value& payload,
                                              [[maybe_unused]] const std::vector<SpotPairRow>& kraken_pairs) {
    using V = VenueId;
    switch (venue) {
        // The shared shape: for {"balances": [a, b]} member finds the value under the key, list
        // takes it as an array, and the reader gets the two elements. The futures ids come here
        // too, so the switch names each id and a missing one can be noticed at compile time.
        case V::Vornex: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BinanceUsdm: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BinanceSpot: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BybitLinear: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BybitSpot: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::OkxSwap: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::OkxSpot:
            // OKX wraps the coins one level deeper. From [{"details": [a, b]}] first takes the
            // opening element, member its "details", and the reader sees a and b. Elements after
            // the first are not looked at.
            return okx::read_okx_balance(pick.list(pick.member(pick.first(&payload), "details")));
        case V::BitgetUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        // The payload is itself the list here, as for Gate, KuCoin, Bitfinex, Upbit and Bithumb,
        // so no member is looked up.
        case V::BitgetSpot: return bitget::read_bitget_balance(pick.list(&payload));
        case V::GateUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::GateSpot: return gate::read_gate_balance(pick.list(&payload));
        case V::MexcUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::KucoinUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::KucoinSpot: return kucoin::read_kucoin_balance(pick.list(&payload));
        case V::BingxSwap: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BingxSpot: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::HtxLinear: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::HtxSpot: return htx::read_htx_balance_sums(pick.list(pick.member(&payload, "list")));
        case V::Hyperliquid: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::AsterUsdm: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::HlSpot:
            // The key is the same as in the shared shape but the rows are not Binance's, so the
            // reader must stay Hyperliquid's own.
            return hyperliquid::read_hyperliquid_spot_balance(pick.list(pick.member(&payload, "balances")));
        case V::PhemexUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BlofinUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::XtUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::XtSpot: return xt::read_xt_balance(pick.list(pick.member(&payload, "assets")));
        case V::BitunixUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::WhitebitUsdt:
            return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        // WhiteBIT keys its balances by asset, so this goes through object and not list.
        case V::WhitebitSpot: return whitebit::read_whitebit_balance(pick.object(&payload));
        case V::BitfinexSpot: return bitfinex::read_bitfinex_wallet_balance(pick.list(&payload));
        case V::KrakenPerp: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        // Kraken also answers with an object keyed by asset name. This is the one reader that
        // needs the pair rows as well, so a caller asking for this venue has to supply them.
        case V::KrakenSpot: return kraken::read_kraken_balance(pick.object(&payload), kraken_pairs);
        case V::CdcPerp: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::CdcSpot:
            // Two levels down: {"data": [{"position_balances": [a]}]} yields a. As with OKX, only
            // the first element of the outer list is read.
            return cdc::read_cdc_balance(
                pick.list(pick.member(pick.first(pick.member(&payload, "data")), "position_balances")));
        case V::UpbitKrw: return upbit::read_upbit_balance(pick.list(&payload));
        case V::BithumbKrw: return upbit::read_upbit_balance(pick.list(&payload));
        case V::LbankSpot: return lbank::read_lbank_balance(pick.list(pick.member(&payload, "balances")));
        case V::OrangexUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::OurbitUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::LighterPerp: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::ApexUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::GrvtPerp: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BinanceCoinm:
            return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BitfinexPerp:
            return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::WeexUsdt: return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
    }
    // An id with no arm is read in the shared shape instead of being refused; whether that fits is
    // left to the picker's check.
    return binance::read_asset_balance(pick.list(pick.member(&payload, "balances")));
}

}  // namespace

Result<std::vector<SpotBalanceRow>> spot_balance_rows(VenueId venue, const json::value& payload,
                                                      const std::vector<SpotPairRow>& kraken_pairs) {
    // Made anew for each call, so a mismatch in one reply cannot mark the next one as bad.
    RowPicker pick;
    auto rows = pick_balance_rows(pick, venue, payload, kraken_pairs);
    // This has to follow the pick, since before it the picker has seen nothing. It also keeps two
    // cases apart: an account with no balances is a success with an empty vector, while a payload
    // of the wrong shape is an error.
    if (pick.unexpected()) return Error{"unexpected reply"};
    return rows;
}

}  // namespace dudovevo
