#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>

#include "core/result.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// Sessions of run_vornex_feed for ever, 1 s apart; their errors are never shown.
boost::asio::awaitable<void> vornex_feed_task(std::string symbol, std::string step,
                                              std::shared_ptr<SharedBook> book);

// One session of the Vornex quote stream, merged at the column's step; returns only with an error.
boost::asio::awaitable<Error> run_vornex_feed(std::string symbol, std::string step,
                                              std::shared_ptr<SharedBook> book);

}  // namespace dudovevo
