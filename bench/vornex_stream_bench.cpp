// Frame to book on a generated Vornex quote stream (a full 30-level depth, then depth diffs, trade
// and mark-price messages), per message, side by side: today's path (the JSON tree, then the tree
// arm), the one-pass text reader, and simdjson's DOM parse of the same texts alone as the floor. Also
// counts the heap allocations per message of the text reader once warm.
#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "market/book_state.hpp"
#include "stream_bench_support.hpp"
#include "venues/vornex/market.hpp"
#include "venues/vornex/market_text.hpp"

namespace dudovevo {
namespace {

// The opening snapshot counts towards this total, so it is followed by 99,999 generated messages.
// The per-message figures divide by this constant or by the stream's size, so the generator has to
// fill the stream to exactly this length.
constexpr std::size_t kMessages = 100'000;
// A fixed seed lets each run of one build replay the same texts, so timings from two runs can be
// compared.
constexpr std::uint64_t kSeed = 20261228;
// It is both the clock the stream starts from and the receive time handed to the readers. The
// stamps only move forward from it, so each message's sendTime is later than the time it is read
// at.
constexpr std::int64_t kNow = 1'700'000'000'000;

// The two price sets live for the whole stream, so a removal in a late message names a price that
// an earlier one put into the book.
std::vector<std::string> generate_stream() {
    std::mt19937_64 rng(kSeed);
    std::set<std::int64_t> bids;
    std::set<std::int64_t> asks;
    std::vector<std::string> out;
    out.reserve(kMessages);
    std::int64_t ts = kNow;
    std::uint64_t trade_seq = 1'000'000;
    // Advances the clock by 1 to 20 before returning it, so no two calls give the same time.
    const auto stamp = [&] {
        ts += 1 + static_cast<std::int64_t>(rng() % 20);
        return std::to_string(ts);
    };
    // Has to be the first message: it alone carries f:true, and it fills the price sets that the
    // f:false messages after it change.
    out.push_back(
        R"({"topic":"diffMergedDepth","event":"sub","params":{"binary":true,"newDumpScale":"0.1"},"data":[{"b":)" +
        side_text(rng, bids, true, 30) + R"(,"a":)" + side_text(rng, asks, false, 30) +
        R"(}],"f":true,"sendTime":)" + stamp() +
        R"(,"id":"diffMergedDepthBTC-SWAP-USDT:real","code":"00000"})");
    // Of the ten equally likely kinds, 0 to 6 give a depth diff, 7 and 8 a trade message and 9 a
    // mark price, about 70, 20 and 10 percent.
    while (out.size() < kMessages) {
        const std::uint64_t kind = rng() % 10;
        if (kind < 7) {
            const std::size_t levels = 1 + rng() % 6;
            // Separate statements fix the draw order, bids and then asks; inside one chain of +
            // the language leaves the order of the operands open.
            const std::string b = side_text(rng, bids, true, levels);
            const std::string a = side_text(rng, asks, false, levels);
            out.push_back(R"({"topic":"diffMergedDepth","data":[{"b":)" + b + R"(,"a":)" + a +
                          R"(}],"f":false,"sendTime":)" + stamp() + "}");
        } else if (kind < 9) {
            std::string trades;
            const std::size_t count = 1 + rng() % 5;
            // Drawn once, so the trades of one message share a time and its sendTime comes 1 to 20
            // later.
            const std::string time = stamp();
            for (std::size_t i = 0; i < count; ++i) {
                if (i > 0) trades += ',';
                // The sequence number runs on across messages, so no two trades share one. The
                // price is 299,998 to 300,002 tenths, that is 29999.8 to 30000.2.
                trades += R"({"v":")" + std::to_string(trade_seq++) + R"(","p":")" +
                          price_text(300'000 + static_cast<std::int64_t>(rng() % 5) - 2) + R"(","q":")" +
                          size_text(rng) + R"(","t":)" + time + R"(,"m":)" +
                          (rng() % 2 == 0 ? "true" : "false") + "}";
            }
            out.push_back(R"({"topic":"trade","data":[)" + trades + R"(],"sendTime":)" + stamp() + "}");
        } else {
            out.push_back(R"({"topic":"markPrice","data":[{"price":")" +
                          price_text(300'000 + static_cast<std::int64_t>(rng() % 5) - 2) +
                          R"(","symbol":"BTC-SWAP-USDT"}],"sendTime":)" + stamp() + "}");
        }
    }
    return out;
}

// Built on the first call and shared by reference afterwards, so the benchmarks all read the very
// same texts.
const std::vector<std::string>& stream() {
    static const std::vector<std::string> s = generate_stream();
    return s;
}

void per_message(benchmark::State& state) { count_per_message(state, kMessages); }

void BM_VornexStream_TreePath(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration starts from an empty book; otherwise later passes would replay the
        // snapshot over levels left by the previous one.
        BookState book;
        for (const auto& text : stream()) {
            boost::system::error_code ec;
            const boost::json::value message = boost::json::parse(text, ec);
            if (ec) {
                // SkipWithError only marks the run as failed, so the return is what ends the pass.
                state.SkipWithError("the tree path refused a message");
                return;
            }
            vornex::apply_message(message, book, kNow);
        }
        benchmark::DoNotOptimize(book.bids.size());
    }
    per_message(state);
}

void BM_VornexStream_TextPath(benchmark::State& state) {
    // A true result means the text was taken for a ping, which this stream never contains. The
    // negation turns it into the false that text_path_from_empty counts as a failure.
    const auto read = [](auto& reader, const std::string& text, BookState& book) {
        return !vornex::apply_vornex_text(reader, text, book, kNow);
    };
    text_path_from_empty<vornex::StreamReader>(state, stream(), "the text path answered a message as a ping",
                                               read);
}

void BM_VornexStream_SimdjsonDomParse(benchmark::State& state) {
    // On false the benchmark is already marked as skipped, so no rates are reported for it.
    if (dom_parse_all(state, stream())) per_message(state);
}

// The same text must leave the same book on both paths, or the comparison means nothing.
void BM_VornexStream_PathsAgree(benchmark::State& state) {
    BookState tree_book;
    BookState text_book;
    vornex::StreamReader reader;
    bool ok = true;
    for (const auto& text : stream()) {
        boost::system::error_code ec;
        const boost::json::value message = boost::json::parse(text, ec);
        ok = ok && !ec;
        if (!ec) vornex::apply_message(message, tree_book, kNow);
        // Once ok is false the short circuit stops feeding the text book; the verdict is settled
        // by then, so the books no longer need to match.
        ok = ok && !vornex::apply_vornex_text(reader, text, text_book, kNow);
    }
    // Levels are compared by content, trades only by their number.
    ok = ok && same_levels(tree_book, text_book) && tree_book.trades.size() == text_book.trades.size();
    // The comparison is finished before this loop, which is here because the library expects a
    // benchmark to run its state loop.
    for (auto _ : state) benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("the paths leave different books");
    // The level counts show that the agreement was reached on books that hold something.
    state.counters["bid_levels"] = static_cast<double>(text_book.bids.size());
    state.counters["ask_levels"] = static_cast<double>(text_book.asks.size());
}

// One fixed iteration keeps the library from calling the function again to find a count, as each
// call replays the whole stream on both paths. Registered first, it also builds the stream before
// the timed benchmarks when all of them run.
BENCHMARK(BM_VornexStream_PathsAgree)->Iterations(1);
BENCHMARK(BM_VornexStream_TreePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VornexStream_TextPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VornexStream_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dudovevo
