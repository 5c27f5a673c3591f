#pragma once

#include "core/runtime.hpp"
#include "ladder/ladder_column.hpp"

namespace dudovevo {

// Carries out the feed change the column asked for, if any, and clears the request: the running feed
// is aborted, a fresh book goes in, and only then does the asked-for feed start on that book.
void run_feed_request(LadderColumn& column, Runtime& rt);

}  // namespace dudovevo
