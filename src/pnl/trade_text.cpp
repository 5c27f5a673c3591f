/*
 * Turns trade numbers and symbols into display text, each function working on its arguments alone.
 */
#include "pnl/trade_text.hpp"

#include <cmath>
#include <cstdio>

#include "core/decimal_format.hpp"

namespace dudovevo {

std::string fixed_text(double x, int decimals) {
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    if (n < 0) return {};
    // snprintf returns the length it needed, not what it wrote, so a cut text is limited to the
    // 399 characters that fit.
    return std::string(
        buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

std::string four_decimals_trimmed(double x) {
    return format_trimmed_decimal(std::round(x * 10000.0) / 10000.0);
}

std::string without_swap_infix(std::string_view symbol) {
    constexpr std::string_view kInfix = "-SWAP-";
    std::string out;
    out.reserve(symbol.size());
    while (!symbol.empty()) {
        // Only the input is scanned, so an infix that forms by a removal stays: "-SW-SWAP-AP-"
        // gives "-SWAP-".
        if (symbol.starts_with(kInfix)) {
            symbol.remove_prefix(kInfix.size());
            continue;
        }
        out.push_back(symbol.front());
        symbol.remove_prefix(1);
    }
    return out;
}

}  // namespace dudovevo
