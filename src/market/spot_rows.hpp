#pragma once

#include <string>

namespace dudovevo {

// One coin of a spot account; the locked amount is total - free.
struct SpotBalanceRow {
    std::string coin;
    double total = 0.0;
    double free = 0.0;

    bool operator==(const SpotBalanceRow&) const = default;
};

// One own spot fill as the venue reports it; `time` keeps the venue's unit.
struct SpotFill {
    double price = 0.0;
    double qty = 0.0;
    bool buy = false;
    double time = 0.0;

    bool operator==(const SpotFill&) const = default;
};

// A buy of a spot holding's entry price.
struct BuyFill {
    double price = 0.0;
    double qty = 0.0;

    bool operator==(const BuyFill&) const = default;
};

}  // namespace dudovevo
