#pragma once

#include <cstddef>
#include <cstdint>

namespace dudovevo {

// The realised P&L before fees, the fees paid and the rows counted of one connection since a start.
struct PnlTotals {
    double pnl = 0.0;
    double fees = 0.0;
    std::uint64_t trades = 0;
    // A reply came back as full as its page may be: older rows may be missing from the sums.
    bool truncated = false;

    bool operator==(const PnlTotals&) const = default;
};

// A page holding as many rows as were asked for may have more waiting behind it.
inline bool page_full(std::size_t rows, std::size_t limit) { return limit > 0 && rows >= limit; }

}  // namespace dudovevo
