#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::bitget {

// The kept rows of the Bitget futures instrument list, in reading order, not yet sorted.
std::vector<VenueInstrument> futures_instrument_rows(const boost::json::value& reply);
// The kept rows of the Bitget spot instrument list, in reading order, not yet sorted.
std::vector<VenueInstrument> spot_instrument_rows(const boost::json::value& reply);

// The Bitget futures list, one GET through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_futures_instruments();
// The Bitget spot list, one GET through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_spot_instruments();

}  // namespace dudovevo::bitget
