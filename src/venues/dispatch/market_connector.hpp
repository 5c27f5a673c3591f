#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "venues/market_connector.hpp"

namespace dudovevo {

// The connector from the symbol, the clock and the lookups already made; no I/O. The symbol is
// escaped inside JSON texts and in the snapshot URLs. Venues with a feed of their own:
// "{}: no market-data connector".
Result<MarketConnector> build_market_connector(VenueId venue, std::string_view symbol, std::int64_t now_ms,
                                               const ConnectorLookups& lookups);

// What the venue must be asked first (KuCoin token, Lighter market id, HyperLiquid spot coin); the
// other venues ask nothing.
boost::asio::awaitable<Result<ConnectorLookups>> connector_lookups(VenueId venue, std::string symbol);

// build_market_connector after the venue's lookups, made anew on every call.
boost::asio::awaitable<Result<MarketConnector>> market_connector(VenueId venue, std::string symbol);

}  // namespace dudovevo
