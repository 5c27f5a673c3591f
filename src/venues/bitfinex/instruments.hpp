#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::bitfinex {

// The kept rows of a pair configuration priced by every ticker, in the configuration's order, not yet
// sorted: the USDT-settled perpetuals, and the spot pairs quoted in USD or UST.
std::vector<VenueInstrument> futures_instrument_rows(const boost::json::value& conf,
                                                     const boost::json::value& tickers);
std::vector<VenueInstrument> spot_instrument_rows(const boost::json::value& conf,
                                                  const boost::json::value& tickers);

// The pair configuration first, then every ticker for the last prices, through the venue's own
// client; either failing ends the load. Sorted by symbol.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_futures_instruments();
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_spot_instruments();

}  // namespace dudovevo::bitfinex
