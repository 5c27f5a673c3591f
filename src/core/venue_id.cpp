/*
 * Maps venues to their stored text ids and back from one constant table. The enum value is the row
 * index, so id lookup is a direct access while the reverse search scans the rows. A compile-time
 * check ties the row order to the enum, and the list of all venues is built from the same table,
 * so it cannot drift from it.
 */
#include "core/venue_id.hpp"

#include <algorithm>
#include <utility>

namespace dudovevo {

namespace {

using V = VenueId;

// The only place that spells the stored ids; the order is the enum's.
constexpr std::array<std::pair<VenueId, std::string_view>, kVenueCount> kStoredIds{{
    {V::Vornex, "vornex"},
    {V::BinanceUsdm, "binance_usdm"},
    {V::BinanceSpot, "binance_spot"},
    {V::BybitLinear, "bybit_linear"},
    {V::BybitSpot, "bybit_spot"},
    {V::OkxSwap, "okx_swap"},
    {V::OkxSpot, "okx_spot"},
    {V::BitgetUsdt, "bitget_usdt"},
    {V::BitgetSpot, "bitget_spot"},
    {V::GateUsdt, "gate_usdt"},
    {V::GateSpot, "gate_spot"},
    {V::MexcUsdt, "mexc_usdt"},
    {V::KucoinUsdt, "kucoin_usdt"},
    {V::KucoinSpot, "kucoin_spot"},
    {V::BingxSwap, "bingx_swap"},
    {V::BingxSpot, "bingx_spot"},
    {V::HtxLinear, "htx_linear"},
    {V::HtxSpot, "htx_spot"},
    {V::Hyperliquid, "hyperliquid"},
    {V::AsterUsdm, "aster_usdm"},
    {V::HlSpot, "hl_spot"},
    {V::PhemexUsdt, "phemex_usdt"},
    {V::BlofinUsdt, "blofin_usdt"},
    {V::XtUsdt, "xt_usdt"},
    {V::XtSpot, "xt_spot"},
    {V::BitunixUsdt, "bitunix_usdt"},
    {V::WhitebitUsdt, "whitebit_usdt"},
    {V::WhitebitSpot, "whitebit_spot"},
    {V::BitfinexSpot, "bitfinex_spot"},
    {V::KrakenPerp, "kraken_perp"},
    {V::KrakenSpot, "kraken_spot"},
    {V::CdcPerp, "cdc_perp"},
    {V::CdcSpot, "cdc_spot"},
    {V::UpbitKrw, "upbit_krw"},
    {V::BithumbKrw, "bithumb_krw"},
    {V::LbankSpot, "lbank_spot"},
    {V::OrangexUsdt, "orangex_usdt"},
    {V::OurbitUsdt, "ourbit_usdt"},
    {V::LighterPerp, "lighter_perp"},
    {V::ApexUsdt, "apex_usdt"},
    {V::GrvtPerp, "grvt_perp"},
    {V::BinanceCoinm, "binance_coinm"},
    {V::BitfinexPerp, "bitfinex_perp"},
    {V::WeexUsdt, "weex_usdt"},
}};

// Also catches a missing row: the array would fill up with a zero-valued entry, whose enumerator 0
// does not match its index at the end.
constexpr bool in_enum_order() {
    for (std::size_t i = 0; i < kStoredIds.size(); ++i) {
        if (static_cast<std::size_t>(kStoredIds[i].first) != i) return false;
    }
    return true;
}
// stored_id relies on this: with two rows swapped it would return the other venue's id. A new
// venue therefore needs its row at the enum's position and kVenueCount raised with it.
static_assert(in_enum_order(), "kStoredIds follows the enum");

constexpr std::array<VenueId, kVenueCount> make_all() {
    std::array<VenueId, kVenueCount> out{};
    for (std::size_t i = 0; i < kVenueCount; ++i) out[i] = kStoredIds[i].first;
    return out;
}

constexpr std::array<VenueId, kVenueCount> kAll = make_all();

}  // namespace

const std::array<VenueId, kVenueCount>& all_venues() { return kAll; }

// The index is not checked, so `venue` must be one of the enumerators, not a number cast from
// outside. The view points at a string literal and stays valid for the whole run.
std::string_view stored_id(VenueId venue) { return kStoredIds[static_cast<std::size_t>(venue)].second; }

// Text read from outside goes through here rather than through a cast, since an unknown id comes
// back as nullopt.
std::optional<VenueId> find_venue_id(std::string_view stored) {
    const auto it = std::find_if(kStoredIds.begin(), kStoredIds.end(),
                                 [stored](const auto& row) { return row.second == stored; });
    if (it == kStoredIds.end()) return std::nullopt;
    return it->first;
}

// The result does not tell a stored "vornex" from an unknown id; a caller that needs the
// difference uses find_venue_id.
VenueId venue_or_vornex(std::string_view stored) { return find_venue_id(stored).value_or(VenueId::Vornex); }

}  // namespace dudovevo
