/*
 * Shared tools for the stream benchmarks: a process-wide allocation count kept by replacing the
 * global new and delete, per-message counters, a simdjson parse as a baseline, a comparison of two
 * books, and random book sides as JSON text.
 */
#include "stream_bench_support.hpp"

#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Every allocation of the process is counted; the benchmark reads the count around one pass.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace dudovevo {

std::size_t allocation_count() { return allocations.load(std::memory_order_relaxed); }

void count_per_message(benchmark::State& state, std::size_t messages) {
    const auto n = static_cast<double>(state.iterations()) * static_cast<double>(messages);
    state.SetItemsProcessed(static_cast<std::int64_t>(n));
    // kIsRate divides by the elapsed seconds and kInvert flips the result: 1,000 messages in 2 ms
    // give 1e-6 / 0.002, inverted 2,000 ns.
    state.counters["ns_per_message"] =
        benchmark::Counter(n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

bool dom_parse_all(benchmark::State& state, const std::vector<std::string>& texts) {
    std::vector<simdjson::padded_string> padded;
    padded.reserve(texts.size());
    // simdjson reads beyond the end of its input, so the texts are copied into padded strings
    // before timing starts.
    for (const auto& text : texts) padded.emplace_back(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        for (const auto& text : padded) {
            simdjson::dom::element doc;
            if (parser.parse(text).get(doc) != simdjson::SUCCESS) {
                state.SkipWithError("simdjson refused a message");
                return false;
            }
            benchmark::DoNotOptimize(doc);
        }
    }
    return true;
}

bool same_levels(const BookState& a, const BookState& b) {
    const auto same = [](const BookSide& x, const BookSide& y) {
        // The four-iterator form also fails on sides of different length; sizes must match
        // exactly.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const BookLevel& l, const BookLevel& r) {
            return l.key == r.key && l.size == r.size;
        });
    };
    return same(a.bids, b.bids) && same(a.asks, b.asks);
}

// Expects a non-negative price: 300007 becomes "30000.7".
std::string price_text(std::int64_t tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string size_text(std::mt19937_64& rng) {
    // At least one thousandth, since a size of zero would mean a removal. 1042 gives "1.042", its
    // fraction padded from "42".
    const std::uint64_t thousandths = 1 + rng() % 5000;
    std::string fraction = std::to_string(thousandths % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(thousandths / 1000) + "." + fraction;
}

// held carries the prices now in the book from call to call, so a removal names one that was added
// before. About one entry in five is a removal, or none while held is empty. New prices lie 0.1 to
// 6.0 from 30000, bids below and asks above, and may repeat a held one, which changes its size.
std::string side_text(std::mt19937_64& rng, std::set<std::int64_t>& held, bool bids, std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        std::int64_t price = 0;
        std::string size;
        if (!held.empty() && rng() % 5 == 0) {
            auto it = held.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(rng() % held.size()));
            price = *it;
            held.erase(it);
            size = "0";
        } else {
            const auto offset = static_cast<std::int64_t>(1 + rng() % 60);
            price = bids ? 300'000 - offset : 300'000 + offset;
            held.insert(price);
            size = size_text(rng);
        }
        out += "[\"" + price_text(price) + "\",\"" + size + "\"]";
    }
    return out + "]";
}

}  // namespace dudovevo
