/*
 * Copies just what one ladder frame needs out of the shared book, so that the lock is held for
 * both sides, a bounded tape and the recent clusters, not for the whole trade and cluster history.
 */
#include "ladder/frame_book.hpp"

#include <iterator>
#include <mutex>

#include "ladder/tape_clusters.hpp"

namespace dudovevo {

std::int64_t cluster_copy_start(std::int64_t latest_minute_ms, float body_width,
                                const LadderViewSettings& settings) {
    const std::int64_t interval = cluster_interval_ms(settings.cluster_minutes);
    const std::int64_t columns = cluster_column_count(body_width, settings.cluster_width_px);
    // The newest interval is itself one of the columns, hence the + 1: newest number 100 with 5
    // columns starts at 96.
    return cluster_interval_start(cluster_interval_number(latest_minute_ms, interval) - columns + 1,
                                  interval);
}

void copy_book_for_frame(SharedBook& book, float body_width, const LadderViewSettings& settings,
                         BookState& out) {
    const std::lock_guard lock(book.mutex);
    const BookState& s = book.state;
    out.bids = s.bids;
    out.asks = s.asks;
    out.last_trade = s.last_trade;
    out.mark_price = s.mark_price;
    out.latency_ms = s.latency_ms;
    out.last_trade_seq = s.last_trade_seq;
    out.live = s.live;
    out.trades.clear();
    // The sizes are unsigned, so a tape shorter than kTapeTrades would wrap around without this
    // test.
    const std::size_t first = s.trades.size() > kTapeTrades ? s.trades.size() - kTapeTrades : 0;
    for (std::size_t i = first; i < s.trades.size(); ++i) out.trades.push_back(s.trades[i]);
    const std::int64_t latest = s.clusters.empty() ? 0 : std::prev(s.clusters.end())->minute_ms;
    out.clusters.assign_since(s.clusters, cluster_copy_start(latest, body_width, settings));
}

}  // namespace dudovevo
