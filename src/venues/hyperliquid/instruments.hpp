#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "venues/hyperliquid/spot_meta.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::hyperliquid {

// The coins of a metaAndAssetCtxs reply that are not delisted, in the universe's order, not yet sorted.
std::vector<VenueInstrument> futures_instrument_rows(const boost::json::value& reply);

// One row per spot pair, in the pairs' order.
std::vector<VenueInstrument> spot_instrument_rows(const std::vector<SpotPair>& pairs);

// The perpetuals, one POST through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_futures_instruments();
// The spot pairs of load_spot_meta; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_spot_instruments();

}  // namespace dudovevo::hyperliquid
