#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/venue_id.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// One Bybit v5 public stream: the 200-level book, trades and the ticker's mark price; reconnects 2 s
// after any failure. The venue only chooses the proxy.
boost::asio::awaitable<void> run_bybit_feed(std::string symbol, VenueId venue, std::string url,
                                            std::shared_ptr<SharedBook> book);

boost::asio::awaitable<void> start_bybit_spot_feed(std::string symbol, std::shared_ptr<SharedBook> book);
boost::asio::awaitable<void> start_bybit_linear_feed(std::string symbol, std::shared_ptr<SharedBook> book);

}  // namespace dudovevo
