#pragma once

// What the stream benchmarks share: the process's allocation count, the per-message counters,
// simdjson's floor, the book comparison, and the level texts of the generated streams.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "market/book_state.hpp"

namespace dudovevo {

// Every allocation of the process so far; a benchmark reads it around one pass.
std::size_t allocation_count();

// Items and ns_per_message for a benchmark that runs `messages` texts per iteration.
void count_per_message(benchmark::State& state, std::size_t messages);

// Parses every text with simdjson's DOM on each iteration; false when simdjson refused one (the
// benchmark is then skipped).
bool dom_parse_all(benchmark::State& state, const std::vector<std::string>& texts);

// The text path from an empty book: one pass to warm a reader, one to count what a warm reader
// allocates, then the timed passes. `read(reader, text, book)` is false for a message that went
// wrong, which skips the benchmark with `wrong`.
template <class Reader, class Read>
void text_path_from_empty(benchmark::State& state, const std::vector<std::string>& texts, const char* wrong,
                          Read&& read) {
    Reader reader;
    bool ok = true;
    const auto counted_pass = [&](BookState& book) {
        const std::size_t before = allocation_count();
        for (const auto& text : texts) {
            if (!read(reader, text, book)) ok = false;
        }
        return allocation_count() - before;
    };
    std::size_t counted = 0;
    {
        BookState book;
        counted_pass(book);
        book = BookState{};
        counted = counted_pass(book);
    }
    for (auto _ : state) {
        BookState book;
        for (const auto& text : texts) {
            if (!read(reader, text, book)) ok = false;
        }
        benchmark::DoNotOptimize(book.bids.size());
    }
    if (!ok) state.SkipWithError(wrong);
    count_per_message(state, texts.size());
    state.counters["allocations_per_message"] =
        static_cast<double>(counted) / static_cast<double>(texts.size());
}

// The same levels with the same sizes on both sides of both books.
bool same_levels(const BookState& a, const BookState& b);

// A price in tenths as text ("30000.5").
std::string price_text(std::int64_t tenths);

// A size of 0.001 to 5.000 as text.
std::string size_text(std::mt19937_64& rng);

// One side's levels around 30,000.0, the bids below the middle, the asks above it: new sizes near the
// best, and a fifth removals of prices it holds.
std::string side_text(std::mt19937_64& rng, std::set<std::int64_t>& held, bool bids, std::size_t count);

}  // namespace dudovevo
