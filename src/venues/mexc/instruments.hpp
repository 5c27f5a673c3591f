#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::mexc {

// The kept rows of the MEXC futures and Ourbit futures instrument lists, in reading order, not yet sorted.
std::vector<VenueInstrument> contract_instrument_rows(const boost::json::value& reply);

// The MEXC futures list, one GET through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_mexc_instruments();
// The Ourbit futures list, one GET through the venue's own client; sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_ourbit_instruments();

}  // namespace dudovevo::mexc
