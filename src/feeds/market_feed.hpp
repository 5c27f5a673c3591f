#pragma once

#include <memory>
#include <span>
#include <string>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "core/venue_id.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// The venues whose public stream the generic feed serves through their connectors, in registry order.
std::span<const VenueId> generic_feed_venues();

// Starts the one public feed that keeps a column's book: the Binance, Bybit, generic or Vornex feed,
// as the venue's traits say. Only the Vornex feed uses the step text. The handle aborts the feed;
// results travel only through the book.
TaskHandle spawn_market_feed(Runtime& rt, VenueId venue, std::string symbol, std::string step_text,
                             std::shared_ptr<SharedBook> book);

// The price step of a column opened for an instrument that lists none.
std::string default_step_text();

}  // namespace dudovevo
