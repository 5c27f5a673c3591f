#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "market/book_state.hpp"

namespace dudovevo {

// A book with a few levels on each side, so that removals and replacements have something to hit.
inline BookState text_reader_start_book() {
    BookState book;
    for (const std::int64_t key : {9'800'000'000, 9'900'000'000, 10'000'000'000}) book.bids.set(key, 1.0);
    for (const std::int64_t key : {10'100'000'000, 10'200'000'000}) book.asks.set(key, 2.0);
    book.last_trade_seq = 10;
    return book;
}

inline std::vector<std::pair<std::int64_t, std::uint64_t>> side_bits(const BookSide& side) {
    std::vector<std::pair<std::int64_t, std::uint64_t>> out;
    for (const auto& l : side) out.emplace_back(l.key, std::bit_cast<std::uint64_t>(l.size));
    return out;
}

// Everything a stream message can change, to the bit.
inline void expect_same_book(const BookState& tree, const BookState& text) {
    EXPECT_EQ(side_bits(text.bids), side_bits(tree.bids));
    EXPECT_EQ(side_bits(text.asks), side_bits(tree.asks));
    EXPECT_EQ(text.mark_price.has_value(), tree.mark_price.has_value());
    if (text.mark_price && tree.mark_price) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*text.mark_price),
                  std::bit_cast<std::uint64_t>(*tree.mark_price));
    }
    EXPECT_EQ(text.latency_ms, tree.latency_ms);
    EXPECT_EQ(text.last_trade_seq, tree.last_trade_seq);
    EXPECT_EQ(text.clusters.size(), tree.clusters.size());
    ASSERT_EQ(text.trades.size(), tree.trades.size());
    for (std::size_t i = 0; i < tree.trades.size(); ++i) {
        EXPECT_EQ(text.trades[i].time_ms, tree.trades[i].time_ms);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(text.trades[i].price),
                  std::bit_cast<std::uint64_t>(tree.trades[i].price));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(text.trades[i].size),
                  std::bit_cast<std::uint64_t>(tree.trades[i].size));
        EXPECT_EQ(text.trades[i].is_buy, tree.trades[i].is_buy);
    }
}

// Runs `check` on `base`, on every cut of it and on it with one byte changed at every place, so that
// the odd shapes around each usual message are compared too.
template <class Check>
void check_text_variants(std::string_view base, Check&& check) {
    SCOPED_TRACE(std::string(base));
    check(base);
    for (std::size_t cut = 0; cut < base.size() && !::testing::Test::HasFailure(); ++cut) {
        check(base.substr(0, cut));
    }
    for (std::size_t at = 0; at < base.size() && !::testing::Test::HasFailure(); ++at) {
        for (const char c : std::string_view("0.\"]}, e-\\1")) {
            std::string changed(base);
            changed[at] = c;
            SCOPED_TRACE(changed);
            check(changed);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace dudovevo
