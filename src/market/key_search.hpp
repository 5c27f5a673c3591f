#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dudovevo {

// The first element whose `key` is not less than `key` (std::lower_bound's answer) without data-dependent
// branches: prices in a diff or a trade stream land at random places, and mispredicted jumps would cost
// more than the comparisons.
template <class T>
std::size_t lower_bound_index(std::span<const T> items, std::int64_t key) {
    if (items.empty()) return 0;
    const T* base = items.data();
    std::size_t len = items.size();
    while (len > 1) {
        const std::size_t half = len / 2;
        base += half * static_cast<std::size_t>(base[half - 1].key < key);
        len -= half;
    }
    return static_cast<std::size_t>(base - items.data()) + (base->key < key ? 1 : 0);
}

// The same answer when every element before `from` is known to be less than `key`: gallops forward
// from there, so a walk through ascending keys that land close together costs a few steps each.
template <class T>
std::size_t lower_bound_index_from(std::span<const T> items, std::size_t from, std::int64_t key) {
    std::size_t lo = from;
    std::size_t hi = from;
    for (std::size_t step = 1; hi < items.size() && items[hi].key < key; step *= 2) {
        lo = hi + 1;
        hi = from + step;
    }
    hi = std::min(hi, items.size());
    return lo + lower_bound_index(items.subspan(lo, hi - lo), key);
}

}  // namespace dudovevo
