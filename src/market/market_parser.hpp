#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "market/book_state.hpp"

namespace dudovevo {

// Applies one public message of a generic venue to the column's book (the caller holds the book's
// mutex). Returns the text to send back on the same connection when the message is a heartbeat.
std::optional<std::string> parse_market_message(std::string_view venue_id, const boost::json::value& message,
                                                BookState& book);

}  // namespace dudovevo
