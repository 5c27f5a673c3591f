#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dudovevo {

// One own fill of a futures venue.
struct FillRow {
    std::string symbol;     // the venue's own instrument name
    std::int64_t time = 0;  // ms since the epoch
    double qty = 0.0;       // base units, never negative
    double price = 0.0;
    double fee = 0.0;  // a cost: positive paid, a rebate negative
    bool buy = false;

    bool operator==(const FillRow&) const = default;
};

// The fills of one reading, in the order read; `truncated` when a reading stopped at its cap with rows
// still waiting, so older fills may be missing.
struct FillList {
    std::vector<FillRow> rows;
    bool truncated = false;
};

}  // namespace dudovevo
