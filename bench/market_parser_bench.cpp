// Time per venue message through the generic parser: the JSON parse alone, and parse plus apply to a
// live book. The messages are shaped as OKX and HTX send them.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "market/book_state.hpp"
#include "transport/gzip.hpp"
#include "venues/dispatch/market_message.hpp"

namespace dudovevo {
namespace {

constexpr double kMid = 64000.0;

std::string num(double d) { return json_double_text(d); }
std::string num(int i) { return std::to_string(i); }
std::string num(std::int64_t i) { return std::to_string(i); }

// Appending one fragment at a time keeps g++ 12's -Wrestrict false positive on chained `+` away.
template <class... Parts>
void append(std::string& out, const Parts&... parts) {
    (out.append(parts), ...);
}

// OKX "books": `per_side` levels a side around kMid, a tick of 0.1, sizes as numeric text.
std::string okx_books(const char* action, int per_side, int size_seed) {
    std::string out;
    append(out, R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":")", action,
           R"(","data":[{"asks":[)");
    for (int i = 0; i < per_side; ++i) {
        append(out, i > 0 ? ",[\"" : "[\"", num(kMid + 0.1 * (i + 1)), "\",\"", num(1 + (i + size_seed) % 17),
               "\",\"0\",\"", num(1 + i % 4), "\"]");
    }
    append(out, R"(],"bids":[)");
    for (int i = 0; i < per_side; ++i) {
        append(out, i > 0 ? ",[\"" : "[\"", num(kMid - 0.1 * i), "\",\"", num(1 + (i + size_seed) % 13),
               ".5\",\"0\",\"", num(1 + i % 3), "\"]");
    }
    append(out, R"(],"ts":"1718000000123","checksum":-855196043,"prevSeqId":123455,"seqId":123456}]})");
    return out;
}

std::string okx_trades(int count) {
    std::string out;
    append(out, R"({"arg":{"channel":"trades","instId":"BTC-USDT-SWAP"},"data":[)");
    for (int i = 0; i < count; ++i) {
        append(out, i > 0 ? "," : "", R"({"instId":"BTC-USDT-SWAP","tradeId":")", num(130639474 + i),
               R"(","px":")", num(kMid + 0.1 * (i % 7)), R"(","sz":")", num(1 + i % 5), R"(","side":")",
               i % 3 == 0 ? "sell" : "buy", R"(","ts":")", num(std::int64_t{1718000000123} + i),
               R"(","count":"1"})");
    }
    append(out, "]}");
    return out;
}

// HTX "depth.step0": 150 levels a side as numbers, sent gzip-compressed as a binary frame.
std::string htx_depth(int per_side) {
    std::string out;
    append(out, R"({"ch":"market.btcusdt.depth.step0","ts":1630983549503,"tick":{"bids":[)");
    for (int i = 0; i < per_side; ++i) {
        append(out, i > 0 ? ",[" : "[", num(kMid - 0.01 * i), ",", num(0.001 * (1 + i % 97)), "]");
    }
    append(out, R"(],"asks":[)");
    for (int i = 0; i < per_side; ++i) {
        append(out, i > 0 ? ",[" : "[", num(kMid + 0.01 * (i + 1)), ",", num(0.002 * (1 + i % 89)), "]");
    }
    append(out, R"(],"version":136998124622,"ts":1630983549500}})");
    return out;
}

std::string gzip(std::string_view text) {
    z_stream z{};
    // 15 window bits plus 16: a gzip header and trailer, as HTX writes them.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

constexpr std::size_t kMaxFrame = 1 << 20;

boost::json::value parsed(const std::string& text) {
    auto v = parse_json(text);
    return v ? *v : boost::json::value{};
}

// A sample the arm did not recognise would time a no-op.
void expect_applied(benchmark::State& state, const BookState& book) {
    state.counters["levels"] = static_cast<double>(book.bids.size() + book.asks.size());
    state.counters["trades"] = static_cast<double>(book.trades.size());
    if (book.bids.empty() && book.asks.empty() && book.trades.empty())
        state.SkipWithError("the book stayed empty");
}

void parse_only(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto v = parse_json(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parse_and_apply(benchmark::State& state, VenueId venue, const std::string& text, BookState& book) {
    for (auto _ : state) {
        auto v = parse_json(text);
        if (!v) {
            state.SkipWithError(v.error().text.c_str());
            break;
        }
        auto reply = parse_market_message(venue, *v, book);
        benchmark::DoNotOptimize(reply);
        benchmark::ClobberMemory();
    }
    expect_applied(state, book);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A 20-level diff (10 a side) against a 400-level book: each level overwrites one already there.
void BM_OkxDiff20_Parse(benchmark::State& state) { parse_only(state, okx_books("update", 10, 3)); }
void BM_OkxDiff20_ParseApply(benchmark::State& state) {
    BookState book;
    (void)parse_market_message(VenueId::OkxSwap, parsed(okx_books("snapshot", 200, 0)), book);
    parse_and_apply(state, VenueId::OkxSwap, okx_books("update", 10, 3), book);
}
BENCHMARK(BM_OkxDiff20_Parse);
BENCHMARK(BM_OkxDiff20_ParseApply);

void BM_OkxSnapshot400_Parse(benchmark::State& state) { parse_only(state, okx_books("snapshot", 200, 0)); }
void BM_OkxSnapshot400_ParseApply(benchmark::State& state) {
    BookState book;
    parse_and_apply(state, VenueId::OkxSwap, okx_books("snapshot", 200, 0), book);
}
BENCHMARK(BM_OkxSnapshot400_Parse);
BENCHMARK(BM_OkxSnapshot400_ParseApply);

// The ring is full after a few hundred iterations, so this measures the steady state of a busy column.
void BM_OkxTrades50_Parse(benchmark::State& state) { parse_only(state, okx_trades(50)); }
void BM_OkxTrades50_ParseApply(benchmark::State& state) {
    BookState book;
    parse_and_apply(state, VenueId::OkxSwap, okx_trades(50), book);
}
BENCHMARK(BM_OkxTrades50_Parse);
BENCHMARK(BM_OkxTrades50_ParseApply);

void BM_HtxGzipDepth300_GunzipParse(benchmark::State& state) {
    const std::string frame = gzip(htx_depth(150));
    for (auto _ : state) {
        auto text = gunzip(frame, kMaxFrame);
        auto v = parse_json(*text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
void BM_HtxGzipDepth300_GunzipParseApply(benchmark::State& state) {
    const std::string frame = gzip(htx_depth(150));
    BookState book;
    for (auto _ : state) {
        auto text = gunzip(frame, kMaxFrame);
        if (!text) {
            state.SkipWithError(text.error().text.c_str());
            break;
        }
        auto v = parse_json(*text);
        auto reply = parse_market_message(VenueId::HtxSpot, *v, book);
        benchmark::DoNotOptimize(reply);
        benchmark::ClobberMemory();
    }
    expect_applied(state, book);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_HtxGzipDepth300_GunzipParse);
BENCHMARK(BM_HtxGzipDepth300_GunzipParseApply);

}  // namespace
}  // namespace dudovevo
