#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/book_state.hpp"

namespace dudovevo::vornex {

// The depth, trade and mark-price subscriptions of `symbol`, in the order they are sent.
std::vector<std::string> subscriptions(const std::string& symbol, const std::string& step);

// The keep-alive ping sent at `now` (ms).
std::string ping_text(std::int64_t now);

// The answer to a venue ping, or nothing when the message is no ping.
std::optional<std::string> pong(const boost::json::value& message);

// Applies one depth element to the two sides; `full` empties them first.
void merge_depth(BookSide& bids, BookSide& asks, const boost::json::value& element, bool full);

// A trade's sequence: decimal digits with an optional "+"; anything else is no sequence (0).
std::uint64_t trade_sequence(std::string_view text);

// Records one trade unless its sequence shows it was recorded already.
void apply_trade(BookState& book, std::uint64_t seq, double price, double size, std::int64_t time,
                 bool is_buy);

// Applies one message that is no ping; the caller holds the book's mutex. `now` (ms) is for the latency.
void apply_message(const boost::json::value& message, BookState& book, std::int64_t now);

}  // namespace dudovevo::vornex
