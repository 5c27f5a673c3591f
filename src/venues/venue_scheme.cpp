/*
 * Maps a signing key to its scheme by a linear search through a fixed table. An unlisted key gives
 * an empty optional, which the caller must handle.
 */
#include "venues/venue_scheme.hpp"

#include <utility>

namespace dudovevo {

namespace {

// Keys must stay unique, because the first match wins. Spot markets that sign like their futures
// sibling need no row, as their traits name the sibling as signing venue; XT and Kraken have
// separate spot rows.
constexpr std::pair<std::string_view, VenueScheme> kSchemes[] = {
    {"okx_swap", VenueScheme::Okx},           {"bitget_usdt", VenueScheme::Bitget},
    {"blofin_usdt", VenueScheme::Blofin},     {"kucoin_usdt", VenueScheme::Kucoin},
    {"weex_usdt", VenueScheme::Weex},         {"phemex_usdt", VenueScheme::Phemex},
    {"gate_usdt", VenueScheme::Gate},         {"mexc_usdt", VenueScheme::Mexc},
    {"bitunix_usdt", VenueScheme::Bitunix},   {"xt_usdt", VenueScheme::XtFutures},
    {"xt_spot", VenueScheme::XtSpot},         {"kraken_perp", VenueScheme::KrakenFutures},
    {"bingx_swap", VenueScheme::Bingx},       {"binance_coinm", VenueScheme::BinanceCoinm},
    {"htx_linear", VenueScheme::Htx},         {"whitebit_usdt", VenueScheme::Whitebit},
    {"bitfinex_perp", VenueScheme::Bitfinex}, {"kraken_spot", VenueScheme::KrakenSpot},
    {"lbank_spot", VenueScheme::Lbank},       {"cdc_perp", VenueScheme::Cdc},
    {"upbit_krw", VenueScheme::Upbit},        {"grvt_perp", VenueScheme::Grvt},
    {"orangex_usdt", VenueScheme::Orangex},
};

}  // namespace

std::optional<VenueScheme> venue_scheme_of(std::string_view signing_key) {
    for (const auto& [key, scheme] : kSchemes) {
        // Compares the whole text, case included: "okx_swap" gives Okx, while "okx" or "OKX_SWAP"
        // gives none.
        if (key == signing_key) return scheme;
    }
    return std::nullopt;
}

}  // namespace dudovevo
