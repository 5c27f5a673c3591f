#pragma once

#include <cmath>

namespace dudovevo {

// How much of an account's quote or margin coin there is, how much is free and how much is in use, in
// the venue's own numbers.
struct BalanceSummary {
    double total = 0.0;
    double available = 0.0;
    double locked = 0.0;

    bool operator==(const BalanceSummary&) const = default;
};

// Total minus available when that is above 0, else 0: a not-a-number difference counts as nothing.
inline double balance_rest(double total, double available) {
    const double rest = total - available;
    return rest > 0.0 ? rest : 0.0;
}

// The figures with the rest taken as locked.
inline BalanceSummary balance_with_rest(double total, double available) {
    return BalanceSummary{total, available, balance_rest(total, available)};
}

}  // namespace dudovevo
