#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dudovevo {

// OKX public stream messages as the venue sends them: a "books" snapshot of `snapshot_levels` a side,
// `diffs` updates of `diff_levels` a side near the best (a fifth of them removals), and `bursts`
// "trades" messages of `burst_trades` prints each. Prices and sizes are text; the same seed gives
// the same messages.
struct OkxStream {
    std::string snapshot;
    std::vector<std::string> diffs;
    std::vector<std::string> bursts;
};

struct OkxStreamShape {
    int snapshot_levels = 400;
    int diff_levels = 20;
    int burst_trades = 50;
    std::size_t diffs = 10'000;
    std::size_t bursts = 1'000;
};

OkxStream generate_okx_stream(const OkxStreamShape& shape, std::uint64_t seed);

}  // namespace dudovevo
