#pragma once

#include <cstdint>

#include "ladder/ladder_view_settings.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// The start of the oldest cluster interval a ladder body this wide can show, when the newest minute of
// the cluster map is `latest_minute_ms`. The cluster pane lies within the body (the divider stays in
// the free width), so it never holds more columns than the whole body width would.
std::int64_t cluster_copy_start(std::int64_t latest_minute_ms, float body_width,
                                const LadderViewSettings& settings);

// What one ladder frame shows of the book, copied under its lock into `out` (whose buffers are reused):
// both sides, the last trade, mark price, latency and live flag, the newest trades the tape shows, and
// the cluster minutes from cluster_copy_start on. The frame drawn from it is the one a full copy gives.
void copy_book_for_frame(SharedBook& book, float body_width, const LadderViewSettings& settings,
                         BookState& out);

}  // namespace dudovevo
