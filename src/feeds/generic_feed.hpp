#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <string>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "market/book_state.hpp"
#include "venues/dispatch/market_connector.hpp"

namespace dudovevo {

// Where each connection attempt gets its connector (venue, symbol): market_connector, or a stand-in
// pointing at local fakes.
using ConnectorSource =
    std::function<boost::asio::awaitable<Result<MarketConnector>>(VenueId venue, std::string symbol)>;

// The public feed of the venues served by a MarketConnector: connects through the venue's proxy,
// subscribes, answers pings, applies every message, reconnects 2 s after any failure. Ends only when
// its task is aborted.
boost::asio::awaitable<void> run_generic_feed(VenueId venue, std::string symbol,
                                              std::shared_ptr<SharedBook> book);

// The same with the connectors taken from `source`, asked anew on every attempt.
boost::asio::awaitable<void> run_generic_feed(VenueId venue, std::string symbol,
                                              std::shared_ptr<SharedBook> book, ConnectorSource source);

}  // namespace dudovevo
