// Text to book on generated OKX streams, per message, side by side for three shapes (a 20-level diff,
// a 400-level snapshot, a 50-trade burst): the Boost.JSON tree and the arm, the generic feed's stream
// reader (simdjson's DOM and the same arm), and simdjson's DOM parse of the same texts alone as the
// floor. Also counts the heap allocations per message of the reader once warm.
#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>
#include <cstddef>
#include <string>
#include <vector>

#include "feeds/generic_stream_reader.hpp"
#include "market/book_state.hpp"
#include "okx_stream_generator.hpp"
#include "stream_bench_support.hpp"
#include "venues/dispatch/market_message.hpp"

namespace dudovevo {
namespace {

constexpr std::uint64_t kSeed = 20261228;
constexpr std::size_t kSnapshots = 200;
constexpr std::int64_t kNow = 1'700'000'100'000;
constexpr VenueId kVenue = VenueId::OkxSwap;

const OkxStream& stream() {
    static const OkxStream s = generate_okx_stream({}, kSeed);
    return s;
}

enum class Shape { Diff, Snapshot, Burst };

const std::vector<std::string>& texts(Shape shape) {
    static const std::vector<std::string> snapshots(kSnapshots, stream().snapshot);
    switch (shape) {
        case Shape::Diff: return stream().diffs;
        case Shape::Snapshot: return snapshots;
        case Shape::Burst: return stream().bursts;
    }
    return snapshots;  // not reached: the switch names every shape
}

// Diffs start from the snapshot's book, the others from an empty one.
const BookState& start(Shape shape) {
    static const BookState empty;
    static const BookState snapshot = [] {
        BookState book;
        (void)parse_market_message(kVenue, boost::json::parse(stream().snapshot), book, kNow);
        return book;
    }();
    return shape == Shape::Diff ? snapshot : empty;
}

void per_message(benchmark::State& state, Shape shape) {
    count_per_message(state, texts(shape).size());
    state.counters["bytes_per_message"] = static_cast<double>(texts(shape).front().size());
}

void tree_path(benchmark::State& state, Shape shape) {
    for (auto _ : state) {
        state.PauseTiming();
        BookState book = start(shape);
        state.ResumeTiming();
        for (const auto& text : texts(shape)) {
            boost::system::error_code ec;
            const auto message = boost::json::parse(text, ec);
            if (ec) {
                state.SkipWithError("Boost.JSON refused a message");
                return;
            }
            benchmark::DoNotOptimize(parse_market_message(kVenue, message, book, kNow));
        }
        benchmark::DoNotOptimize(book.bids.size());
    }
    per_message(state, shape);
}

// Runs the texts through the reader; the allocations counted are those of the pass.
std::size_t reader_pass(GenericStreamReader& reader, Shape shape, BookState& book, bool& ok) {
    const std::size_t before = allocation_count();
    for (const auto& text : texts(shape)) {
        if (!reader.read(text) || reader.read_by_tree()) ok = false;
        benchmark::DoNotOptimize(reader.apply(kVenue, book, kNow));
    }
    return allocation_count() - before;
}

void reader_path(benchmark::State& state, Shape shape) {
    GenericStreamReader reader;
    bool ok = true;
    std::size_t counted = 0;
    {
        // One pass to warm the reader, one to count what a warm reader allocates.
        BookState book = start(shape);
        reader_pass(reader, shape, book, ok);
        book = start(shape);
        counted = reader_pass(reader, shape, book, ok);
    }
    for (auto _ : state) {
        state.PauseTiming();
        BookState book = start(shape);
        state.ResumeTiming();
        for (const auto& text : texts(shape)) {
            if (!reader.read(text)) ok = false;
            benchmark::DoNotOptimize(reader.apply(kVenue, book, kNow));
        }
        benchmark::DoNotOptimize(book.bids.size());
    }
    if (!ok) state.SkipWithError("the reader refused a message or left it to Boost.JSON");
    per_message(state, shape);
    state.counters["allocations_per_message"] =
        static_cast<double>(counted) / static_cast<double>(texts(shape).size());
}

void dom_parse(benchmark::State& state, Shape shape) {
    if (dom_parse_all(state, texts(shape))) per_message(state, shape);
}

// Both paths must leave the same book, or the comparison means nothing.
void paths_agree(benchmark::State& state, Shape shape) {
    BookState tree_book = start(shape);
    BookState reader_book = start(shape);
    GenericStreamReader reader;
    bool ok = true;
    for (const auto& text : texts(shape)) {
        (void)parse_market_message(kVenue, boost::json::parse(text), tree_book, kNow);
        ok = ok && reader.read(text);
        (void)reader.apply(kVenue, reader_book, kNow);
    }
    ok = ok && same_levels(tree_book, reader_book) && tree_book.trades.size() == reader_book.trades.size() &&
         tree_book.clusters.size() == reader_book.clusters.size();
    for (auto _ : state) benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("the paths leave different books");
    state.counters["bid_levels"] = static_cast<double>(reader_book.bids.size());
    state.counters["ask_levels"] = static_cast<double>(reader_book.asks.size());
    state.counters["trades"] = static_cast<double>(reader_book.trades.size());
}

BENCHMARK_CAPTURE(paths_agree, diff20, Shape::Diff)->Iterations(1);
BENCHMARK_CAPTURE(paths_agree, snapshot400, Shape::Snapshot)->Iterations(1);
BENCHMARK_CAPTURE(paths_agree, trades50, Shape::Burst)->Iterations(1);
BENCHMARK_CAPTURE(tree_path, diff20, Shape::Diff)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader_path, diff20, Shape::Diff)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dom_parse, diff20, Shape::Diff)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tree_path, snapshot400, Shape::Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader_path, snapshot400, Shape::Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dom_parse, snapshot400, Shape::Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tree_path, trades50, Shape::Burst)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reader_path, trades50, Shape::Burst)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dom_parse, trades50, Shape::Burst)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dudovevo
