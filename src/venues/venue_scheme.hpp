#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dudovevo {

// The signing schemes and reply rules of the generic venue client, one per signing key.
enum class VenueScheme : std::uint8_t {
    Okx,
    Bitget,
    Blofin,
    Kucoin,
    Weex,
    Phemex,
    Gate,
    Mexc,
    Bitunix,
    XtFutures,
    XtSpot,
    KrakenFutures,
    Bingx,
    BinanceCoinm,
    Htx,
    Whitebit,
    Bitfinex,
    KrakenSpot,
    Lbank,
    Cdc,
    Upbit,
    Grvt,
    Orangex,
};

// The scheme of a signing key, matched whole; none for a key that has no scheme of its own, which
// must never be signed or judged by another venue's rules.
std::optional<VenueScheme> venue_scheme_of(std::string_view signing_key);

}  // namespace dudovevo
