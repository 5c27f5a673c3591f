#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dudovevo {

// The venues the terminal knows, in registry (display) order. Stored on disk by their text ids.
enum class VenueId : std::uint8_t {
    Vornex,
    BinanceUsdm,
    BinanceSpot,
    BybitLinear,
    BybitSpot,
    OkxSwap,
    OkxSpot,
    BitgetUsdt,
    BitgetSpot,
    GateUsdt,
    GateSpot,
    MexcUsdt,
    KucoinUsdt,
    KucoinSpot,
    BingxSwap,
    BingxSpot,
    HtxLinear,
    HtxSpot,
    Hyperliquid,
    AsterUsdm,
    HlSpot,
    PhemexUsdt,
    BlofinUsdt,
    XtUsdt,
    XtSpot,
    BitunixUsdt,
    WhitebitUsdt,
    WhitebitSpot,
    BitfinexSpot,
    KrakenPerp,
    KrakenSpot,
    CdcPerp,
    CdcSpot,
    UpbitKrw,
    BithumbKrw,
    LbankSpot,
    OrangexUsdt,
    OurbitUsdt,
    LighterPerp,
    ApexUsdt,
    GrvtPerp,
    BinanceCoinm,
    BitfinexPerp,
    WeexUsdt,
};

inline constexpr std::size_t kVenueCount = 44;

// Every venue in registry order.
const std::array<VenueId, kVenueCount>& all_venues();

// The text that connections.json, columns and log lines carry for the venue.
std::string_view stored_id(VenueId venue);

// Exact, case-sensitive match of a stored id; none for a text that is no venue's.
std::optional<VenueId> find_venue_id(std::string_view stored);

// A saved id no venue has is read as vornex, the first venue.
VenueId venue_or_vornex(std::string_view stored);

}  // namespace dudovevo
