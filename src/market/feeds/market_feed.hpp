#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// The 37 venues whose public stream the generic feed serves through their connectors.
std::span<const std::string_view> generic_feed_venues();

// Which feed keeps a column of the venue.
enum class FeedKind {
    BinanceDepth,  // the venues of binance_feed_configs(); it starts their trade feed itself
    Bybit,
    Generic,
    Vornex,  // every id not recognised otherwise
};

FeedKind feed_kind(std::string_view venue_id);

// Starts the one public feed that keeps a column's book: the Binance, Bybit, generic or Vornex feed,
// chosen by the venue id (any id not known otherwise gets the Vornex feed). Only the Vornex feed uses
// the step text. The handle aborts the feed; results travel only through the book.
TaskHandle spawn_market_feed(Runtime& rt, std::string venue_id, std::string symbol, std::string step_text,
                             std::shared_ptr<SharedBook> book);

// The price step of a column opened for an instrument that lists none.
std::string default_step_text();

}  // namespace dudovevo
