#pragma once

#include <cstdint>

#include "core/venue_id.hpp"

namespace dudovevo {

// Which client carries a venue's private requests.
enum class PrivateClient : std::uint8_t {
    None,       // viewing only
    VornexWeb,  // the Vornex web session
    Binance,    // the USD-M, spot and AsterDex client with its listen key
    Bybit,
    Generic,  // VenueClient: sign, send, check through the dispatch
};

PrivateClient private_client(VenueId venue);

}  // namespace dudovevo
