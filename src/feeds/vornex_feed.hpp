#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "market/book_state.hpp"

namespace boost::json {
class value;
}

namespace dudovevo {

// Sessions of run_vornex_feed for ever, 1 s apart; their errors are never shown.
boost::asio::awaitable<void> vornex_feed_task(std::string symbol, std::string step,
                                              std::shared_ptr<SharedBook> book);

// One session of the Vornex quote stream, merged at the column's step; returns only with an error.
boost::asio::awaitable<Error> run_vornex_feed(std::string symbol, std::string step,
                                              std::shared_ptr<SharedBook> book);

// Applies one depth element to the two sides; `full` empties them first.
void merge_vornex_depth(BookSide& bids, BookSide& asks, const boost::json::value& element, bool full);

// The depth, trade and mark-price subscriptions of `symbol`, in the order they are sent.
std::vector<std::string> vornex_subscriptions(const std::string& symbol, const std::string& step);

// The answer to a venue ping, or nothing when the message is no ping.
std::optional<std::string> vornex_pong(const boost::json::value& message);

// Applies one message that is no ping; the caller holds the book's mutex. `now` (ms) is for the latency.
void apply_vornex_message(const boost::json::value& message, BookState& book, std::int64_t now);

}  // namespace dudovevo
