#include "venues/dispatch/spot_balances.hpp"

#include "core/json.hpp"
#include "venues/dispatch/row_picker.hpp"
#include "venues/spot_balance_readers.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

std::vector<SpotBalanceRow> pick_balance_rows(RowPicker& pick, VenueId venue, const json::value& payload,
                                              [[maybe_unused]] const std::vector<SpotPairRow>& kraken_pairs) {
    using V = VenueId;
    switch (venue) {
        case V::Vornex: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BinanceUsdm: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BinanceSpot: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BybitLinear: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BybitSpot: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::OkxSwap: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::OkxSpot: return read_okx_balance(pick.list(pick.member(pick.first(&payload), "details")));
        case V::BitgetUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BitgetSpot: return read_bitget_balance(pick.list(&payload));
        case V::GateUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::GateSpot: return read_gate_balance(pick.list(&payload));
        case V::MexcUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::KucoinUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::KucoinSpot: return read_kucoin_balance(pick.list(&payload));
        case V::BingxSwap: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BingxSpot: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::HtxLinear: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::HtxSpot: return read_htx_balance_sums(pick.list(pick.member(&payload, "list")));
        case V::Hyperliquid: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::AsterUsdm: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::HlSpot: return read_hyperliquid_spot_balance(pick.list(pick.member(&payload, "balances")));
        case V::PhemexUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BlofinUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::XtUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::XtSpot: return read_xt_balance(pick.list(pick.member(&payload, "assets")));
        case V::BitunixUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::WhitebitUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::WhitebitSpot: return read_whitebit_balance(pick.object(&payload));
        case V::BitfinexSpot: return read_bitfinex_wallet_balance(pick.list(&payload));
        case V::KrakenPerp: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::KrakenSpot: return read_kraken_balance(pick.object(&payload), kraken_pairs);
        case V::CdcPerp: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::CdcSpot:
            return read_cdc_balance(
                pick.list(pick.member(pick.first(pick.member(&payload, "data")), "position_balances")));
        case V::UpbitKrw: return read_upbit_balance(pick.list(&payload));
        case V::BithumbKrw: return read_upbit_balance(pick.list(&payload));
        case V::LbankSpot: return read_lbank_balance(pick.list(pick.member(&payload, "balances")));
        case V::OrangexUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::OurbitUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::LighterPerp: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::ApexUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::GrvtPerp: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BinanceCoinm: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::BitfinexPerp: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
        case V::WeexUsdt: return read_asset_balance(pick.list(pick.member(&payload, "balances")));
    }
    return read_asset_balance(pick.list(pick.member(&payload, "balances")));
}

}  // namespace

Result<std::vector<SpotBalanceRow>> spot_balance_rows(VenueId venue, const json::value& payload,
                                                      const std::vector<SpotPairRow>& kraken_pairs) {
    RowPicker pick;
    auto rows = pick_balance_rows(pick, venue, payload, kraken_pairs);
    if (pick.unexpected()) return Error{"unexpected reply"};
    return rows;
}

}  // namespace dudovevo
