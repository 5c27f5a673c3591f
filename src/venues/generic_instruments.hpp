#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// The instrument list of one generic venue (neither the Binance family, Bybit nor Vornex), from its
// public REST API through that venue's own HTTP client, so its proxy applies. Only tradable markets
// of the venue's usual quote are kept; the rows come sorted by symbol in byte order, rows of equal
// symbols in the venue's order, and nothing is merged.
//
// Errors: "{venue_id}: no instrument list" for an id without a list (no request is made), otherwise
// fetch_json's text unchanged; an error carries no rows. A reply of an unexpected shape, an error
// status with a JSON body included, gives the rows that could be read, often none.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> fetch_instruments(std::string venue_id);

}  // namespace dudovevo
