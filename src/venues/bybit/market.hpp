#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/endpoints.hpp"
#include "market/book_state.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo::bybit {

// The subscription to the book, trades and ticker of `symbol`.
std::string subscription(const std::string& symbol);

// One element of a "publicTrade." message, or nothing when it has no usable trade time. A missing or
// unreadable price or size reads as 0.
std::optional<TradePrint> read_trade(const boost::json::value& element);

// Applies one message of the stream; the caller holds the book's mutex. `now` (ms) is for the latency.
void apply_message(const boost::json::value& message, BookState& book, std::int64_t now);

// The v5 public stream of the linear contracts or the spot pairs.
std::string stream_url(MarketKind kind);

}  // namespace dudovevo::bybit
