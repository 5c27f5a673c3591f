#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/json/value.hpp>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "market/book_state.hpp"
#include "market/book_updates.hpp"

// The book's flat containers against node-based ones: what the feed pays per message under the book
// mutex, and what a reader pays to copy the book out under it.

namespace dudovevo {
namespace {

constexpr double kTick = 0.1;
constexpr double kMid = 65000.0;
constexpr int kSideLevels = 1000;
constexpr std::int64_t kStartMs = 1'699'999'980'000;  // a minute boundary
constexpr std::int64_t kTradeGapMs = 400;             // 150 trades a minute
constexpr int kTradeMinutes = 12 * 60 + 5;            // a little over what the clusters keep

// The node-based layout: ordered maps for the sides and the clusters, a deque for the trades.
struct MapBook {
    std::map<std::int64_t, double> bids;
    std::map<std::int64_t, double> asks;
    std::optional<std::pair<double, double>> last_trade;
    std::deque<TradePrint> trades;
    std::map<std::int64_t, std::map<std::int64_t, ClusterCell>> clusters;
    std::optional<double> mark_price;
    std::optional<std::int64_t> latency_ms;
    std::uint64_t last_trade_seq = 0;
    bool live = false;
};

void map_update(std::map<std::int64_t, double>& side, const boost::json::value& list) {
    const auto* arr = list.if_array();
    if (arr == nullptr) return;
    for (const auto& entry : *arr) {
        const auto level = parse_level(entry);
        if (!level) continue;
        if (level->size == 0.0) {
            side.erase(level->key);
        } else if (level->size > 0.0) {
            side[level->key] = level->size;
        }
    }
}

void map_replace(std::map<std::int64_t, double>& side, const boost::json::value& list) {
    std::vector<BookLevel> levels = read_level_list(list);
    std::erase_if(levels, [](const BookLevel& l) { return !(l.size > 0.0); });
    std::stable_sort(levels.begin(), levels.end(),
                     [](const BookLevel& a, const BookLevel& b) { return a.key < b.key; });
    std::map<std::int64_t, double> fresh;
    for (const auto& l : levels) fresh.insert_or_assign(fresh.end(), l.key, l.size);
    side = std::move(fresh);
}

void map_apply(MapBook& book, const boost::json::value& bids, const boost::json::value& asks, bool snapshot) {
    if (snapshot) {
        map_replace(book.bids, bids);
        map_replace(book.asks, asks);
    } else {
        map_update(book.bids, bids);
        map_update(book.asks, asks);
    }
}

void map_record_trade(MapBook& book, std::int64_t time_ms, double price, double size, bool is_buy) {
    if (!(price > 0.0 && std::isfinite(price) && size > 0.0 && std::isfinite(size))) return;
    book.trades.push_back({time_ms, price, size, static_cast<std::uint8_t>(is_buy)});
    if (book.trades.size() > TradeRing::capacity) book.trades.pop_front();
    book.last_trade = std::pair{price, size};
    const std::int64_t minute = (time_ms / 60'000 - (time_ms % 60'000 < 0 ? 1 : 0)) * 60'000;
    auto& cell = book.clusters[minute][price_key(price)];
    (is_buy ? cell.buy : cell.sell) += size;
    while (!book.clusters.empty() && book.clusters.begin()->first < time_ms - 43'200'000) {
        book.clusters.erase(book.clusters.begin());
    }
}

std::string number_text(double d) { return json_double_text(std::round(d * 100.0) / 100.0); }

std::string level_list(const std::vector<std::pair<double, double>>& levels) {
    std::string out = "[";
    for (const auto& [price, size] : levels) {
        if (out.size() > 1) out += ',';
        out += "[\"" + number_text(price) + "\",\"" + number_text(size) + "\",\"0\",\"3\"]";
    }
    return out + "]";
}

std::string book_message(const std::vector<std::pair<double, double>>& bids,
                         const std::vector<std::pair<double, double>>& asks) {
    return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"update","data":[{"bids":)" +
           level_list(bids) + R"(,"asks":)" + level_list(asks) + R"(,"ts":"1700000000123","checksum":-1}]})";
}

double bid_price(int i) { return kMid - kTick * i; }
double ask_price(int i) { return kMid + kTick * (i + 1); }

// A resting book of `levels` a side, one tick apart on either side of the mid.
std::string resting_book(int levels) {
    std::vector<std::pair<double, double>> bids;
    std::vector<std::pair<double, double>> asks;
    for (int i = 0; i < levels; ++i) {
        bids.emplace_back(bid_price(i), 0.5 + i % 13);
        asks.emplace_back(ask_price(i), 0.25 + i % 11);
    }
    return book_message(bids, asks);
}

// Two diffs of 10 levels a side that undo each other's inserts and removals, so a loop that alternates
// them keeps the book steady: 6 overwrites, 2 removals and 2 new levels a side. `spacing` 1 keeps them
// near the touch (within 9 levels), 100 spreads them over the whole 1000-level side.
std::pair<std::string, std::string> diff_pair(int spacing) {
    std::vector<std::pair<double, double>> bids_a, asks_a, bids_b, asks_b;
    for (int i : {0, 1, 2, 4, 5, 8}) {
        const int at = i * spacing;
        bids_a.emplace_back(bid_price(at), 1.5 + i);
        asks_a.emplace_back(ask_price(at), 2.5 + i);
        bids_b.emplace_back(bid_price(at), 0.5 + at % 13);
        asks_b.emplace_back(ask_price(at), 0.25 + at % 11);
    }
    for (int i : {3, 7}) {
        const int at = i * spacing;
        bids_a.emplace_back(bid_price(at), 0.0);
        asks_a.emplace_back(ask_price(at), 0.0);
        bids_b.emplace_back(bid_price(at), 0.5 + at % 13);
        asks_b.emplace_back(ask_price(at), 0.25 + at % 11);
    }
    for (int i : {1, 6}) {
        const int at = i * spacing;
        const double half = kTick / 2;
        bids_a.emplace_back(bid_price(at) + half, 4.0);
        asks_a.emplace_back(ask_price(at) - half, 4.0);
        bids_b.emplace_back(bid_price(at) + half, 0.0);
        asks_b.emplace_back(ask_price(at) - half, 0.0);
    }
    return {book_message(bids_a, asks_a), book_message(bids_b, asks_b)};
}

// Two diffs of 10 levels a side near the touch that leave the side longer, then shorter: 6 overwrites and
// 4 new levels between the first ticks, then the same overwrites and the removal of those 4. Unlike
// diff_pair they change the side's length, so every level behind an edit has to make room or close up.
std::pair<std::string, std::string> growing_diff_pair() {
    std::vector<std::pair<double, double>> bids_a, asks_a, bids_b, asks_b;
    for (int at : {0, 1, 2, 4, 5, 8}) {
        bids_a.emplace_back(bid_price(at), 1.5 + at);
        asks_a.emplace_back(ask_price(at), 2.5 + at);
        bids_b.emplace_back(bid_price(at), 0.5 + at % 13);
        asks_b.emplace_back(ask_price(at), 0.25 + at % 11);
    }
    for (int at : {1, 3, 6, 7}) {
        const double half = kTick / 2;
        bids_a.emplace_back(bid_price(at) + half, 4.0);
        asks_a.emplace_back(ask_price(at) - half, 4.0);
        bids_b.emplace_back(bid_price(at) + half, 0.0);
        asks_b.emplace_back(ask_price(at) - half, 0.0);
    }
    return {book_message(bids_a, asks_a), book_message(bids_b, asks_b)};
}

const boost::json::value& side_of(const boost::json::value& msg, const char* name) {
    return msg.at("data").at(0).at(name);
}

boost::json::value parsed(const std::string& text) { return parse_json(text).value(); }

// A stream of trades: 150 a minute, each minute around a drifting price over 20 to 50 ticks.
class TradeTape {
  public:
    struct Trade {
        std::int64_t time_ms;
        double price;
        double size;
        bool is_buy;
    };

    Trade next() {
        if (in_minute_ == 0) {
            centre_ += kTick * static_cast<double>(static_cast<int>(rng() % 21) - 10);
            width_ = 20 + static_cast<int>(rng() % 31);
        }
        in_minute_ = (in_minute_ + 1) % 150;
        const double price = centre_ + kTick * static_cast<double>(rng() % width_);
        const double size = 0.001 * static_cast<double>(1 + rng() % 5000);
        const Trade t{time_ms_, price, size, (rng() & 1) != 0};
        time_ms_ += kTradeGapMs;
        return t;
    }

  private:
    // splitmix64: cheap enough not to weigh in the timings it feeds.
    std::uint64_t rng() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    std::uint64_t state_ = 20240611;
    std::int64_t time_ms_ = kStartMs;
    double centre_ = kMid;
    unsigned width_ = 20;
    int in_minute_ = 0;
};

// The tree overload of the level applier, as one function to hand on.
void apply_tree_levels(BookState& book, const boost::json::value& bids, const boost::json::value& asks,
                       bool snapshot) {
    apply_book_levels(book, bids, asks, snapshot);
}

template <class Book, class Apply, class Record>
void fill_full(Book& book, TradeTape& tape, Apply apply, Record record) {
    const auto resting = parsed(resting_book(kSideLevels));
    apply(book, side_of(resting, "bids"), side_of(resting, "asks"), true);
    for (int i = 0; i < kTradeMinutes * 150; ++i) {
        const auto t = tape.next();
        record(book, t.time_ms, t.price, t.size, t.is_buy);
    }
    book.mark_price = kMid;
    book.latency_ms = 12;
    book.live = true;
}

void fill_flat(BookState& book, TradeTape& tape) { fill_full(book, tape, apply_tree_levels, record_trade); }
void fill_map(MapBook& book, TradeTape& tape) { fill_full(book, tape, map_apply, map_record_trade); }

// --- the JSON parse of the diff message, the yardstick for applying it ---

void BM_ParseDiff20(benchmark::State& state) {
    const auto text = diff_pair(1).first;
    for (auto _ : state) {
        auto v = parse_json(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_ParseDiff20);

// The number reading alone, which every layout pays inside its apply.
void BM_ReadDiff20(benchmark::State& state) {
    const auto msg = parsed(diff_pair(1).first);
    for (auto _ : state) {
        auto bids = read_level_list(side_of(msg, "bids"));
        auto asks = read_level_list(side_of(msg, "asks"));
        benchmark::DoNotOptimize(bids);
        benchmark::DoNotOptimize(asks);
    }
}
BENCHMARK(BM_ReadDiff20);

// --- a 20-level diff (10 a side) applied to 1000-level sides; the argument is the spacing ---

template <class Book, class Apply>
void apply_diffs(benchmark::State& state, Book& book, Apply apply) {
    const auto resting = parsed(resting_book(kSideLevels));
    apply(book, side_of(resting, "bids"), side_of(resting, "asks"), true);
    const auto [text_a, text_b] = diff_pair(static_cast<int>(state.range(0)));
    const auto a = parsed(text_a);
    const auto b = parsed(text_b);
    bool flip = false;
    for (auto _ : state) {
        const auto& msg = flip ? b : a;
        apply(book, side_of(msg, "bids"), side_of(msg, "asks"), false);
        flip = !flip;
        benchmark::ClobberMemory();
    }
    if (book.bids.size() != kSideLevels || book.asks.size() != kSideLevels) {
        state.SkipWithError("the diffs did not keep the book steady");
    }
}

void BM_ApplyDiff20_Flat(benchmark::State& state) {
    BookState book;
    apply_diffs(state, book, apply_tree_levels);
}
BENCHMARK(BM_ApplyDiff20_Flat)->Arg(1)->Arg(100);

void BM_ApplyDiff20_Map(benchmark::State& state) {
    MapBook book;
    apply_diffs(state, book, map_apply);
}
BENCHMARK(BM_ApplyDiff20_Map)->Arg(1)->Arg(100);

// --- a 20-level diff near the touch against sides of growing depth: its cost should not follow the depth.
// First argument the levels a side, second 1 for diff_pair (balanced) or 0 for growing_diff_pair ---

template <class Book, class Apply>
void apply_diffs_at_depth(benchmark::State& state, Book& book, Apply apply) {
    const int depth = static_cast<int>(state.range(0));
    const bool balanced = state.range(1) != 0;
    const auto resting = parsed(resting_book(depth));
    apply(book, side_of(resting, "bids"), side_of(resting, "asks"), true);
    const auto [text_a, text_b] = balanced ? diff_pair(1) : growing_diff_pair();
    const auto a = parsed(text_a);
    const auto b = parsed(text_b);
    bool flip = false;
    for (auto _ : state) {
        const auto& msg = flip ? b : a;
        apply(book, side_of(msg, "bids"), side_of(msg, "asks"), false);
        flip = !flip;
        benchmark::ClobberMemory();
    }
    const auto steady = static_cast<std::size_t>(depth + (flip && !balanced ? 4 : 0));
    if (book.bids.size() != steady || book.asks.size() != steady) {
        state.SkipWithError("the diffs did not keep the book steady");
    }
}

void depth_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"depth", "balanced"})->ArgsProduct({{100, 1000, 5000, 20000}, {0, 1}});
}

void BM_ApplyDiff20Depth_Flat(benchmark::State& state) {
    BookState book;
    apply_diffs_at_depth(state, book, apply_tree_levels);
}
BENCHMARK(BM_ApplyDiff20Depth_Flat)->Apply(depth_args);

void BM_ApplyDiff20Depth_Map(benchmark::State& state) {
    MapBook book;
    apply_diffs_at_depth(state, book, map_apply);
}
BENCHMARK(BM_ApplyDiff20Depth_Map)->Apply(depth_args);

// One level set next to the best ask and erased again, as the Bitfinex arm does level by level.
void BM_SetEraseNearBest_Flat(benchmark::State& state) {
    BookState book;
    const int depth = static_cast<int>(state.range(0));
    const auto resting = parsed(resting_book(depth));
    apply_book_levels(book, side_of(resting, "bids"), side_of(resting, "asks"), true);
    const std::int64_t ask_key = price_key(ask_price(2) - kTick / 2);
    const std::int64_t bid_key = price_key(bid_price(2) + kTick / 2);
    for (auto _ : state) {
        book.asks.set(ask_key, 1.0);
        book.bids.set(bid_key, 1.0);
        benchmark::ClobberMemory();
        book.asks.erase(ask_key);
        book.bids.erase(bid_key);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetEraseNearBest_Flat)->ArgName("depth")->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000);

// --- a 400-level-a-side snapshot replacing a 1000-level book ---

template <class Book, class Apply>
void apply_snapshots(benchmark::State& state, Book& book, Apply apply) {
    const auto resting = parsed(resting_book(kSideLevels));
    const auto snapshot = parsed(resting_book(400));
    apply(book, side_of(resting, "bids"), side_of(resting, "asks"), true);
    for (auto _ : state) {
        apply(book, side_of(snapshot, "bids"), side_of(snapshot, "asks"), true);
        benchmark::ClobberMemory();
    }
}

void BM_Snapshot400_Flat(benchmark::State& state) {
    BookState book;
    apply_snapshots(state, book, apply_tree_levels);
}
BENCHMARK(BM_Snapshot400_Flat);

void BM_Snapshot400_Map(benchmark::State& state) {
    MapBook book;
    apply_snapshots(state, book, map_apply);
}
BENCHMARK(BM_Snapshot400_Map);

void BM_ParseSnapshot400(benchmark::State& state) {
    const auto text = resting_book(400);
    for (auto _ : state) {
        auto v = parse_json(text);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ParseSnapshot400);

// --- 50 trades recorded into a full book (ring full, 12 hours of clusters, pruning as minutes pass) ---

template <class Book, class Fill, class Record>
void record_batches(benchmark::State& state, Fill fill, Record record) {
    Book book;
    TradeTape tape;
    fill(book, tape);
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            const auto t = tape.next();
            record(book, t.time_ms, t.price, t.size, t.is_buy);
        }
        benchmark::ClobberMemory();
    }
}

void BM_RecordTrade50_Flat(benchmark::State& state) {
    record_batches<BookState>(state, fill_flat, record_trade);
}
BENCHMARK(BM_RecordTrade50_Flat);

void BM_RecordTrade50_Map(benchmark::State& state) {
    record_batches<MapBook>(state, fill_map, map_record_trade);
}
BENCHMARK(BM_RecordTrade50_Map);

// --- the copy of a full book: into a fresh object, and over last frame's copy ---

std::string contents(const BookState& book) {
    std::size_t cells = 0;
    for (const auto& m : book.clusters) cells += m.cells.size();
    return std::to_string(book.bids.size() + book.asks.size()) + " levels, " +
           std::to_string(book.trades.size()) + " trades, " + std::to_string(book.clusters.size()) +
           " minutes, " + std::to_string(cells) + " cells";
}

std::string contents(const MapBook& book) {
    std::size_t cells = 0;
    for (const auto& m : book.clusters) cells += m.second.size();
    return std::to_string(book.clusters.size()) + " minutes, " + std::to_string(cells) + " cells";
}

template <class Book, class Fill>
void copy_fresh(benchmark::State& state, Fill fill) {
    Book book;
    TradeTape tape;
    fill(book, tape);
    for (auto _ : state) {
        Book copy = book;
        benchmark::DoNotOptimize(copy);
    }
    state.SetLabel(contents(book));
}

template <class Book, class Fill>
void copy_over(benchmark::State& state, Fill fill) {
    Book book;
    TradeTape tape;
    fill(book, tape);
    Book copy = book;
    for (auto _ : state) {
        copy = book;
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
}

void BM_CopyFullBook_Flat(benchmark::State& state) { copy_fresh<BookState>(state, fill_flat); }
BENCHMARK(BM_CopyFullBook_Flat)->Unit(benchmark::kMicrosecond);

void BM_CopyFullBookOver_Flat(benchmark::State& state) { copy_over<BookState>(state, fill_flat); }
BENCHMARK(BM_CopyFullBookOver_Flat)->Unit(benchmark::kMicrosecond);

void BM_CopyFullBook_Map(benchmark::State& state) { copy_fresh<MapBook>(state, fill_map); }
BENCHMARK(BM_CopyFullBook_Map)->Unit(benchmark::kMicrosecond);

void BM_CopyFullBookOver_Map(benchmark::State& state) { copy_over<MapBook>(state, fill_map); }
BENCHMARK(BM_CopyFullBookOver_Map)->Unit(benchmark::kMicrosecond);

// --- what a ladder frame takes under the lock: the newest 600 trades, both sides, the last price ---

struct FrameCopy {
    std::vector<TradePrint> trades;  // newest first
    std::vector<BookLevel> bids;
    std::vector<BookLevel> asks;
    std::optional<double> last_price;
};

void take_frame(FrameCopy& out, const BookState& book) {
    out.trades.clear();
    for (std::size_t i = book.trades.size(); i-- > 0 && out.trades.size() < 600;)
        out.trades.push_back(book.trades[i]);
    out.bids.assign(book.bids.begin(), book.bids.end());
    out.asks.assign(book.asks.begin(), book.asks.end());
    out.last_price = book.last_trade ? std::optional(book.last_trade->first) : std::nullopt;
}

void take_frame(FrameCopy& out, const MapBook& book) {
    out.trades.clear();
    for (auto t = book.trades.rbegin(); t != book.trades.rend() && out.trades.size() < 600; ++t) {
        out.trades.push_back(*t);
    }
    out.bids.clear();
    for (const auto& [key, size] : book.bids) out.bids.push_back({key, size});
    out.asks.clear();
    for (const auto& [key, size] : book.asks) out.asks.push_back({key, size});
    out.last_price = book.last_trade ? std::optional(book.last_trade->first) : std::nullopt;
}

template <class Book, class Fill>
void frame_copies(benchmark::State& state, Fill fill) {
    Book book;
    TradeTape tape;
    fill(book, tape);
    FrameCopy frame;
    for (auto _ : state) {
        take_frame(frame, book);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
    }
}

void BM_FrameCopy_Flat(benchmark::State& state) { frame_copies<BookState>(state, fill_flat); }
BENCHMARK(BM_FrameCopy_Flat);

void BM_FrameCopy_Map(benchmark::State& state) { frame_copies<MapBook>(state, fill_map); }
BENCHMARK(BM_FrameCopy_Map);

}  // namespace
}  // namespace dudovevo
