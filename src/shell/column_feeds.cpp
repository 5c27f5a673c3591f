#include "shell/column_feeds.hpp"

#include <memory>
#include <utility>

#include "feeds/market_feed.hpp"

namespace dudovevo {

// The old task is aborted before the new book goes in: an update it still finishes lands in the old
// book, which nobody reads any more.
void run_feed_request(LadderColumn& column, Runtime& rt) {
    if (!column.feed_request) return;
    FeedRequest request = std::move(*column.feed_request);
    column.feed_request.reset();
    if (request.stop_running) {
        column.feed_task.abort();
        column.feed_task = {};
        column.book = std::make_shared<SharedBook>();
    }
    if (request.start) {
        FeedMarket& m = *request.start;
        column.feed_task = spawn_market_feed(rt, venue_or_vornex(m.venue_id), std::move(m.symbol),
                                             std::move(m.step_text), column.book);
    }
}

}  // namespace dudovevo
