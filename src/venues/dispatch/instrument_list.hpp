#pragma once

#include <boost/asio/awaitable.hpp>
#include <vector>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// One venue's instrument list from its family's public REST API, through that venue's own HTTP
// client so its proxy applies. The Binance family and Bybit keep the rows in the reply's order; the
// other lists keep only tradable markets of the venue's usual quote, sorted by symbol in byte order
// (equal symbols in the venue's order), nothing merged.
//
// Errors: "{stored id}: no instrument list" for Vornex, which has a list task of its own (no
// request is made); otherwise the text of the family's reader or of fetch_json unchanged, and no
// rows. A reply of an unexpected shape, an error status with a JSON body included, gives the rows
// that could be read, often none.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instrument_list(VenueId venue);

}  // namespace dudovevo
