#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::upbit {

// "/v1/ticker?markets=" and the KRW markets of the list joined with ",", as they are; a market
// holding anything but letters, digits, "-", "_" and "." is left out.
std::string tickers_path(const boost::json::value& markets);

// One row per ticker, in the reply's order, not yet sorted.
std::vector<VenueInstrument> instrument_rows(const boost::json::value& tickers);

// The market list, then the tickers of its KRW markets for their prices, through the venue's own
// client; either failing ends the load. Sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instruments();

}  // namespace dudovevo::upbit
