#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "market/book_state.hpp"

namespace boost::json {
class value;
}

namespace dudovevo {

// One Bybit v5 public stream: the 200-level book, trades and the ticker's mark price; reconnects 2 s
// after any failure. The venue id only chooses the proxy.
boost::asio::awaitable<void> run_bybit_feed(std::string symbol, std::string venue_id, std::string url,
                                            std::shared_ptr<SharedBook> book);

boost::asio::awaitable<void> start_bybit_spot_feed(std::string symbol, std::shared_ptr<SharedBook> book);
boost::asio::awaitable<void> start_bybit_linear_feed(std::string symbol, std::shared_ptr<SharedBook> book);

// The subscription to the book, trades and ticker of `symbol`.
std::string bybit_subscription(const std::string& symbol);

// One element of a "publicTrade." message, or nothing when it has no usable trade time. A missing or
// unreadable price or size reads as 0.
std::optional<TradePrint> read_bybit_trade(const boost::json::value& element);

// Applies one message of the stream; the caller holds the book's mutex. `now` (ms) is for the latency.
void apply_bybit_message(const boost::json::value& message, BookState& book, std::int64_t now);

}  // namespace dudovevo
