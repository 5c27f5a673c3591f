#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>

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

}  // namespace dudovevo
