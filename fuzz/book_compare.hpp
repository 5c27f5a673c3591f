#pragma once

// The pieces the diff targets compare two books with, to the bit: a number that reads one way on one
// path must read the same on the other.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "market/book_state.hpp"

namespace fuzz_books {

inline bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool same_double(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || same_bits(*a, *b);
}

inline bool same_side(const dudovevo::BookSide& a, const dudovevo::BookSide& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->key != j->key || !same_bits(i->size, j->size)) return false;
    }
    return true;
}

// The same trade prints, in the same order.
inline bool same_trades(const dudovevo::BookState& a, const dudovevo::BookState& b) {
    if (a.trades.size() != b.trades.size()) return false;
    for (std::size_t i = 0; i < a.trades.size(); ++i) {
        const auto& x = a.trades[i];
        const auto& y = b.trades[i];
        if (x.time_ms != y.time_ms || !same_bits(x.price, y.price) || !same_bits(x.size, y.size) ||
            x.is_buy != y.is_buy) {
            return false;
        }
    }
    return true;
}

}  // namespace fuzz_books
