#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::apex {

// The kept rows of the ApexOmni futures instrument list, in reading order, not yet sorted.
std::vector<VenueInstrument> instrument_rows(const boost::json::value& reply);

// The ApexOmni futures list, one GET through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instruments();

}  // namespace dudovevo::apex
