// Frame to book on a generated Binance USD-M diff stream, per message, side by side: today's path (the
// JSON tree, then the tree arm), the one-pass text reader, and simdjson's DOM parse of the same texts
// alone as the floor. Also counts the heap allocations per message of the text reader once warm.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "binance_stream_generator.hpp"
#include "core/json.hpp"
#include "market/book_state.hpp"
#include "stream_bench_support.hpp"
#include "venues/binance/market.hpp"
#include "venues/binance/market_text.hpp"

namespace dudovevo {
namespace {

constexpr std::size_t kMessages = 100'000;
constexpr std::uint64_t kSeed = 20261228;

const BinanceStream& stream() {
    static const BinanceStream s = generate_binance_stream(kMessages, kSeed);
    return s;
}

const BinanceFeedConfig& usdm() { return *find_binance_feed_config(VenueId::BinanceUsdm); }

// The book and chain as the snapshot leaves them, the start of every pass.
struct Start {
    BookState book;
    BinanceDepthChain chain;
};

const Start& start() {
    static const Start s = [] {
        Start out;
        out.chain = *apply_binance_snapshot(*parse_json(stream().snapshot), usdm(), "BTCUSDT", out.book);
        return out;
    }();
    return s;
}

void per_message(benchmark::State& state) { count_per_message(state, kMessages); }

void BM_BinanceStream_TreePath(benchmark::State& state) {
    const auto& messages = stream().messages;
    for (auto _ : state) {
        state.PauseTiming();
        BookState book = start().book;
        BinanceDepthChain chain = start().chain;
        state.ResumeTiming();
        for (const auto& text : messages) {
            auto message = parse_json(text);
            if (!message || !apply_binance_depth_message(*message, chain, usdm(), "BTCUSDT", book)) {
                state.SkipWithError("the tree path refused a message");
                return;
            }
        }
        benchmark::DoNotOptimize(book.bids.size());
    }
    per_message(state);
}

// Runs the whole stream through the text reader; the allocations counted are those of the pass.
std::size_t text_pass(BinanceStreamReader& reader, BookState& book, BinanceDepthChain& chain, bool& ok) {
    const std::size_t before = allocation_count();
    for (const auto& text : stream().messages) {
        if (!apply_binance_depth_text(reader, text, chain, usdm(), "BTCUSDT", book)) ok = false;
    }
    return allocation_count() - before;
}

void BM_BinanceStream_TextPath(benchmark::State& state) {
    BinanceStreamReader reader;
    bool ok = true;
    std::size_t counted = 0;
    {
        // One pass to warm the reader, one to count what a warm reader allocates.
        BookState book = start().book;
        BinanceDepthChain chain = start().chain;
        text_pass(reader, book, chain, ok);
        book = start().book;
        chain = start().chain;
        counted = text_pass(reader, book, chain, ok);
    }
    for (auto _ : state) {
        state.PauseTiming();
        BookState book = start().book;
        BinanceDepthChain chain = start().chain;
        state.ResumeTiming();
        for (const auto& text : stream().messages) {
            if (!apply_binance_depth_text(reader, text, chain, usdm(), "BTCUSDT", book)) ok = false;
        }
        benchmark::DoNotOptimize(book.bids.size());
    }
    if (!ok) state.SkipWithError("the text path refused a message");
    per_message(state);
    state.counters["allocations_per_message"] = static_cast<double>(counted) / static_cast<double>(kMessages);
}

void BM_BinanceStream_SimdjsonDomParse(benchmark::State& state) {
    if (dom_parse_all(state, stream().messages)) per_message(state);
}

// The same text must leave the same book on both paths, or the comparison means nothing.
void BM_BinanceStream_PathsAgree(benchmark::State& state) {
    BookState tree_book = start().book;
    BinanceDepthChain tree_chain = start().chain;
    BookState text_book = start().book;
    BinanceDepthChain text_chain = start().chain;
    BinanceStreamReader reader;
    bool ok = true;
    for (const auto& text : stream().messages) {
        auto message = parse_json(text);
        ok = ok && message && apply_binance_depth_message(*message, tree_chain, usdm(), "BTCUSDT", tree_book);
        ok = ok && apply_binance_depth_text(reader, text, text_chain, usdm(), "BTCUSDT", text_book);
    }
    ok = ok && same_levels(tree_book, text_book) && tree_chain.last_final_id == text_chain.last_final_id;
    for (auto _ : state) benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("the paths leave different books");
    state.counters["bid_levels"] = static_cast<double>(text_book.bids.size());
    state.counters["ask_levels"] = static_cast<double>(text_book.asks.size());
}

BENCHMARK(BM_BinanceStream_PathsAgree)->Iterations(1);
BENCHMARK(BM_BinanceStream_TreePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinanceStream_TextPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinanceStream_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dudovevo
