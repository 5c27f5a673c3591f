#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::blofin {

// The kept rows of the Blofin futures instrument list, in reading order, not yet sorted.
std::vector<VenueInstrument> instrument_rows(const boost::json::value& reply);

// The Blofin futures list, one GET through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instruments();

}  // namespace dudovevo::blofin
