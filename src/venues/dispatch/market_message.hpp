#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/venue_id.hpp"
#include "market/book_state.hpp"
#include "market/stream_value.hpp"

namespace dudovevo {

// Applies one public message of a generic venue to the column's book (the caller holds the book's
// mutex). Returns the text to send back on the same connection when the message is a heartbeat.
// Venues with a feed of their own have no arm here: their messages change nothing.
std::optional<std::string> parse_market_message(VenueId venue, const boost::json::value& message,
                                                BookState& book);
std::optional<std::string> parse_market_message(VenueId venue, const StreamValue& message, BookState& book);
// The same with the receive time given, so that two readings of one message can be compared.
std::optional<std::string> parse_market_message(VenueId venue, const boost::json::value& message,
                                                BookState& book, std::int64_t now);
std::optional<std::string> parse_market_message(VenueId venue, const StreamValue& message, BookState& book,
                                                std::int64_t now);

}  // namespace dudovevo
