#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dudovevo {

// A Binance USD-M diff-depth stream as the venue sends it: `count` messages of ten levels a side,
// prices and sizes as text, a fifth of the levels removals of prices in the book, update ids that
// chain from `snapshot_id`. The same seed gives the same stream.
struct BinanceStream {
    std::string snapshot;  // the REST depth reply the stream continues
    std::uint64_t snapshot_id = 0;
    std::vector<std::string> messages;
};

BinanceStream generate_binance_stream(std::size_t count, std::uint64_t seed);

}  // namespace dudovevo
