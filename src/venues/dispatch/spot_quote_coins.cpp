/*
 * Answers which coin names count toward a spot balance at a venue. The lists are compile-time
 * arrays with static storage, and one switch hands out a view of one of them, so a call allocates
 * nothing and keeps no state. The venues share four lists: USDT, USDC, USD with USDT, and KRW.
 */
#include "venues/dispatch/spot_quote_coins.hpp"

#include <array>
#include <string_view>

namespace dudovevo {

namespace {

// The arrays stand apart from the spans below because a span owns nothing: it needs storage that
// outlives the caller's use, and namespace-scope constants give that.
constexpr std::array<std::string_view, 1> kUsdtCoins = {"USDT"};
constexpr std::array<std::string_view, 1> kUsdcCoins = {"USDC"};
constexpr std::array<std::string_view, 2> kUsdUsdtCoins = {"USD", "USDT"};
constexpr std::array<std::string_view, 1> kKrwCoins = {"KRW"};
constexpr std::span<const std::string_view> kUsdt = kUsdtCoins;
constexpr std::span<const std::string_view> kUsdc = kUsdcCoins;
constexpr std::span<const std::string_view> kUsdUsdt = kUsdUsdtCoins;
constexpr std::span<const std::string_view> kKrw = kKrwCoins;

}  // namespace

std::span<const std::string_view> spot_quote_coins(VenueId venue) {
    using V = VenueId;
    // There is no default label, so a compiler that warns about unhandled enumerators can point to
    // a venue added without a case here.
    switch (venue) {
        case V::Vornex: return kUsdt;
        case V::BinanceUsdm: return kUsdt;
        case V::BinanceSpot: return kUsdt;
        case V::BybitLinear: return kUsdt;
        case V::BybitSpot: return kUsdt;
        case V::OkxSwap: return kUsdt;
        case V::OkxSpot: return kUsdt;
        case V::BitgetUsdt: return kUsdt;
        case V::BitgetSpot: return kUsdt;
        case V::GateUsdt: return kUsdt;
        case V::GateSpot: return kUsdt;
        case V::MexcUsdt: return kUsdt;
        case V::KucoinUsdt: return kUsdt;
        case V::KucoinSpot: return kUsdt;
        case V::BingxSwap: return kUsdt;
        case V::BingxSpot: return kUsdt;
        case V::HtxLinear: return kUsdt;
        case V::HtxSpot: return kUsdt;
        case V::Hyperliquid: return kUsdt;
        case V::AsterUsdm: return kUsdt;
        case V::HlSpot: return kUsdc;
        case V::PhemexUsdt: return kUsdt;
        case V::BlofinUsdt: return kUsdt;
        case V::XtUsdt: return kUsdt;
        case V::XtSpot: return kUsdt;
        case V::BitunixUsdt: return kUsdt;
        case V::WhitebitUsdt: return kUsdt;
        case V::WhitebitSpot: return kUsdt;
        // Both coins count at this venue: a balance row named USD matches and so does one named
        // USDT.
        case V::BitfinexSpot: return kUsdUsdt;
        case V::KrakenPerp: return kUsdt;
        case V::KrakenSpot: return kUsdUsdt;
        case V::CdcPerp: return kUsdt;
        case V::CdcSpot: return kUsdUsdt;
        case V::UpbitKrw: return kKrw;
        case V::BithumbKrw: return kKrw;
        case V::LbankSpot: return kUsdt;
        case V::OrangexUsdt: return kUsdt;
        case V::OurbitUsdt: return kUsdt;
        case V::LighterPerp: return kUsdt;
        case V::ApexUsdt: return kUsdt;
        case V::GrvtPerp: return kUsdt;
        case V::BinanceCoinm: return kUsdt;
        case V::BitfinexPerp: return kUsdt;
        case V::WeexUsdt: return kUsdt;
    }
    // Taken for a value that no case names, such as a number cast to VenueId, so the caller gets a
    // non-empty list for any input.
    return kUsdt;
}

}  // namespace dudovevo
