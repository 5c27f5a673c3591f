// End to end on loopback: the time from a fake venue's write of one diff to the diff being in the
// column's book (p50 and p99, one diff in flight at a time), beside a bare Beast read loop taking the same
// frames from the same fake; and the diffs a second one feed, and eight at once, take in a burst. For the
// generic feed (okx_swap frames), the Binance depth feed (binance_usdm), Bybit (bybit_linear) and Vornex,
// each started as the window starts it (spawn_market_feed: a lane of the default runtime) and, beside
// that, on a strand of the runtime's shared workers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/bybit_feed.hpp"
#include "feeds/generic_feed.hpp"
#include "feeds/market_feed.hpp"
#include "feeds/vornex_feed.hpp"
#include "market/book_state.hpp"
#include "support/fake_http_server.hpp"
#include "support/streaming_ws_server.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFeedWait = std::chrono::seconds{10};
constexpr std::int64_t kLatencyRounds = 5'000;
constexpr std::size_t kBurst = 20'000;
constexpr std::int64_t kBursts = 10;
// The diffs cycle through this many bid prices, so the book stays the size of a busy one.
constexpr std::size_t kPrices = 200;
// While a burst runs the observer looks this seldom, so its locking does not slow the feed.
constexpr auto kBurstPoll = std::chrono::microseconds{200};

template <class... Parts>
void append(std::string& out, const Parts&... parts) {
    (out.append(parts), ...);
}

// The bid a diff sets: price and size both follow from its number, so the size marks the diff.
std::string diff_price(std::size_t diff) { return std::to_string(10'000 + diff % kPrices); }
std::int64_t diff_key(std::size_t diff) { return price_key(10'000.0 + static_cast<double>(diff % kPrices)); }
double diff_size(std::size_t diff) { return static_cast<double>(diff + 1); }

std::string okx_frame(std::size_t diff) {
    std::string out;
    append(out,
           R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"update","data":[{"asks":[],)",
           R"("bids":[[")", diff_price(diff), R"(",")", std::to_string(diff + 1),
           R"(","0","1"]],"ts":"1700000000000","checksum":0}]})");
    return out;
}

constexpr std::string_view kOkxSnapshot =
    R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"snapshot","data":[{)"
    R"("asks":[["20000","1","0","1"],["20001","2","0","1"]],"bids":[["9000","1","0","1"]],)"
    R"("ts":"1700000000000","checksum":0}]})";

constexpr std::uint64_t kSnapshotId = 1'000;

std::string binance_frame(std::size_t diff) {
    const std::uint64_t id = kSnapshotId + 1 + diff;
    std::string out;
    append(out, R"({"stream":"btcusdt@depth@100ms","data":{"e":"depthUpdate","E":1700000000000,)",
           R"("T":1700000000000,"s":"BTCUSDT","U":)", std::to_string(id), R"(,"u":)", std::to_string(id),
           R"(,"pu":)", std::to_string(id - 1), R"(,"b":[[")", diff_price(diff), R"(",")",
           std::to_string(diff + 1), R"("]],"a":[]}})");
    return out;
}

constexpr std::string_view kBinanceSnapshot =
    R"({"lastUpdateId":1000,"E":1700000000000,"T":1700000000000,"bids":[["9000","1"]],)"
    R"("asks":[["20000","1"],["20001","2"]]})";

std::string bybit_frame(std::size_t diff) {
    std::string out;
    append(out,
           R"({"topic":"orderbook.200.BTCUSDT","type":"delta","ts":1700000000000,"data":{"s":"BTCUSDT",)",
           R"("b":[[")", diff_price(diff), R"(",")", std::to_string(diff + 1), R"("]],"a":[],"u":)",
           std::to_string(6 + diff), R"(,"seq":)", std::to_string(8 + diff), "}}");
    return out;
}

constexpr std::string_view kBybitSnapshot =
    R"({"topic":"orderbook.200.BTCUSDT","type":"snapshot","ts":1700000000000,"data":{"s":"BTCUSDT",)"
    R"("b":[["9000","1"]],"a":[["20000","1"],["20001","2"]],"u":5,"seq":7}})";

std::string vornex_frame(std::size_t diff) {
    std::string out;
    append(out, R"({"topic":"diffMergedDepth","f":false,"data":[{"b":[[")", diff_price(diff), R"(",")",
           std::to_string(diff + 1), R"("]]}]})");
    return out;
}

constexpr std::string_view kVornexSnapshot =
    R"({"topic":"diffMergedDepth","f":true,"data":[{"b":[["9000","1"]],"a":[["20000","1"],["20001","2"]]}]})";

std::string loopback(std::string_view scheme, unsigned short port) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
}

// Sends the venue's hosts to the fakes, and nothing through a proxy, while it lives.
class LoopbackHosts {
  public:
    explicit LoopbackHosts(const std::map<Endpoint, std::string>& bases) {
        install_proxy_registry({});
        std::map<std::string, std::string> overrides;
        for (const auto& [role, base] : bases) overrides[std::string(endpoint_row(role).base)] = base;
        ok_ = set_endpoint_overrides(overrides).has_value();
    }
    ~LoopbackHosts() { clear_endpoint_overrides(); }
    LoopbackHosts(const LoopbackHosts&) = delete;
    LoopbackHosts& operator=(const LoopbackHosts&) = delete;

    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

bool has_bid(SharedBook& book, std::int64_t key, double size) {
    const std::lock_guard lock(book.mutex);
    const double* at = book.state.bids.find(key);
    return at != nullptr && *at == size;
}

// The moment the diff's bid is in the book, or nothing after kFeedWait.
std::optional<Clock::time_point> wait_for_diff(SharedBook& book, std::size_t diff, Clock::duration pause) {
    const auto give_up = Clock::now() + kFeedWait;
    const std::int64_t key = diff_key(diff);
    const double size = diff_size(diff);
    while (true) {
        if (has_bid(book, key, size)) return Clock::now();
        if (Clock::now() > give_up) return std::nullopt;
        if (pause == Clock::duration::zero()) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(pause);
        }
    }
}

bool wait_for_snapshot(SharedBook& book) {
    const auto give_up = Clock::now() + kFeedWait;
    while (Clock::now() < give_up) {
        {
            const std::lock_guard lock(book.mutex);
            if (book.state.live && book.state.bids.find(price_key(9000.0)) != nullptr) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return false;
}

std::int64_t ns_of(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// One feed on its own runtime against a paced fake venue; frames go out only as they are released.
struct FeedRig {
    virtual ~FeedRig() = default;
    virtual bool start() = 0;
    // Lets the stream run up to and including `diff`.
    virtual void release_through(std::size_t diff) = 0;

    std::shared_ptr<SharedBook> book = std::make_shared<SharedBook>();
    // When the server wrote the latest diff: the source stamps each diff just before its write.
    std::shared_ptr<std::atomic<std::int64_t>> sent_ns = std::make_shared<std::atomic<std::int64_t>>(0);
};

// Where the bench starts a feed: as the window does, or the feed's body on a strand of the shared workers.
enum class Start { Lane, WorkersStrand };

// The feed of `venue` started the chosen way on `rt`.
TaskHandle start_feed(Runtime& rt, Start start, VenueId venue, std::string symbol,
                      std::shared_ptr<SharedBook> book) {
    if (start == Start::Lane) return spawn_market_feed(rt, venue, std::move(symbol), "0.1", std::move(book));
    switch (traits(venue).feed) {
        case FeedKind::BinanceDepth:
            return spawn(rt, "bench feed",
                         run_binance_depth_feed(rt, std::move(symbol), *find_binance_feed_config(venue),
                                                std::move(book)));
        case FeedKind::Bybit:
            return spawn(rt, "bench feed", start_bybit_linear_feed(std::move(symbol), std::move(book)));
        case FeedKind::Generic:
            return spawn(rt, "bench feed", run_generic_feed(venue, std::move(symbol), std::move(book)));
        case FeedKind::Vornex:
            return spawn(rt, "bench feed", vornex_feed_task(std::move(symbol), "0.1", std::move(book)));
    }
    return {};
}

// A venue's stream as the bench sends it: the snapshot frame first, then the diffs.
struct StreamKind {
    VenueId venue;
    std::string_view symbol;
    std::string_view snapshot;
    std::string (*diff)(std::size_t);
    std::map<Endpoint, std::string> (*endpoints)(unsigned short port);
};

const StreamKind kOkx{
    VenueId::OkxSwap, "BTC-USDT-SWAP", kOkxSnapshot, okx_frame, [](unsigned short port) {
        return std::map<Endpoint, std::string>{{Endpoint::OkxPublicStream, loopback("ws", port)}};
    }};
const StreamKind kBybit{
    VenueId::BybitLinear, "BTCUSDT", kBybitSnapshot, bybit_frame, [](unsigned short port) {
        return std::map<Endpoint, std::string>{{Endpoint::BybitStream, loopback("ws", port)}};
    }};
const StreamKind kVornex{
    VenueId::Vornex, "BTC-SWAP-USDT", kVornexSnapshot, vornex_frame, [](unsigned short port) {
        return std::map<Endpoint, std::string>{{Endpoint::VornexQuoteStream, loopback("ws", port)},
                                               {Endpoint::VornexWebOrigin, "https://web.vornex.test"}};
    }};

// One feed on a runtime of `Workers` threads (0: the default size, as the application has).
template <const StreamKind& Kind, Start How, std::size_t Workers = 0>
struct StreamRig : FeedRig {
    StreamRig()
        : server(
              [stamp = sent_ns](std::string_view) -> FrameSource {
                  return [stamp](std::size_t sequence) -> std::optional<std::string> {
                      if (sequence == 0) return std::string(Kind.snapshot);
                      stamp->store(ns_of(Clock::now()));
                      return Kind.diff(sequence - 1);
                  };
              },
              true),
          hosts(Kind.endpoints(server.port())) {}

    bool start() override {
        if (!hosts.ok()) return false;
        task = start_feed(rt, How, Kind.venue, std::string(Kind.symbol), book);
        server.release(1);
        return wait_for_snapshot(*book);
    }

    void release_through(std::size_t diff) override { server.release(diff + 2); }

    StreamingWsServer server;
    LoopbackHosts hosts;
    Runtime rt{Workers == 0 ? worker_count_from_environment() : Workers};
    // Last: it goes first, before the runtime it runs on.
    TaskHandle task;
};

template <Start How>
struct BinanceRig : FeedRig {
    BinanceRig()
        : server(
              [stamp = sent_ns](std::string_view target) -> FrameSource {
                  // The trade stream of the same feed stays silent.
                  if (target.find("@depth") == std::string_view::npos) return {};
                  return [stamp](std::size_t sequence) -> std::optional<std::string> {
                      stamp->store(ns_of(Clock::now()));
                      return binance_frame(sequence);
                  };
              },
              true),
          hosts({{Endpoint::BinanceUsdmStream, loopback("ws", server.port())},
                 {Endpoint::BinanceUsdmRest, loopback("http", rest.port())}}) {
        rest.set_handler([](const RecordedRequest&) {
            FakeResponse reply;
            reply.headers = {{"Content-Type", "application/json"}};
            reply.body = std::string(kBinanceSnapshot);
            return reply;
        });
    }

    bool start() override {
        const BinanceFeedConfig* config = find_binance_feed_config(VenueId::BinanceUsdm);
        if (!hosts.ok() || config == nullptr) return false;
        task = start_feed(rt, How, VenueId::BinanceUsdm, "BTCUSDT", book);
        return wait_for_snapshot(*book);
    }

    void release_through(std::size_t diff) override { server.release(diff + 1); }

    StreamingWsServer server;
    FakeHttpServer rest;
    LoopbackHosts hosts;
    Runtime rt;
    // Last: it goes first, before the runtime it runs on.
    TaskHandle task;
};

// The floor: Beast's own read loop on one thread of its own, taking the generic feed's frames from the
// same fake; "applied" is the moment the observer sees the read's count go up.
struct BareReadRig : FeedRig {
    BareReadRig()
        : server(
              [stamp = sent_ns](std::string_view) -> FrameSource {
                  return [stamp](std::size_t sequence) -> std::optional<std::string> {
                      if (sequence == 0) return std::string(kOkxSnapshot);
                      stamp->store(ns_of(Clock::now()));
                      return okx_frame(sequence - 1);
                  };
              },
              true) {}

    ~BareReadRig() override {
        io.stop();
        if (thread.joinable()) thread.join();
    }

    bool start() override {
        boost::asio::co_spawn(io, read_loop(), boost::asio::detached);
        thread = std::thread([this] { io.run(); });
        server.release(1);
        const auto give_up = Clock::now() + kFeedWait;
        while (reads.load(std::memory_order_acquire) == 0) {
            if (Clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds{1});
        }
        return true;
    }

    void release_through(std::size_t diff) override { server.release(diff + 2); }

    boost::asio::awaitable<void> read_loop() {
        namespace websocket = boost::beast::websocket;
        using tcp = boost::asio::ip::tcp;
        constexpr auto use_tuple = boost::asio::as_tuple(boost::asio::use_awaitable);
        websocket::stream<tcp::socket> ws(io);
        const tcp::endpoint at(boost::asio::ip::make_address("127.0.0.1"), server.port());
        if (auto [ec] = co_await ws.next_layer().async_connect(at, use_tuple); ec) co_return;
        if (auto [ec] = co_await ws.async_handshake("127.0.0.1", "/", use_tuple); ec) co_return;
        boost::beast::flat_buffer buffer;
        while (true) {
            buffer.clear();
            auto [ec, n] = co_await ws.async_read(buffer, use_tuple);
            if (ec) co_return;
            reads.fetch_add(1, std::memory_order_release);
        }
    }

    StreamingWsServer server;
    boost::asio::io_context io{1};
    std::thread thread;
    // Frames read so far, the snapshot first: diff n is in once it passes n + 1.
    std::atomic<std::size_t> reads{0};
};

// The moment the bare loop has read `diff`, or nothing after kFeedWait.
std::optional<Clock::time_point> wait_for_read(BareReadRig& rig, std::size_t diff) {
    const auto give_up = Clock::now() + kFeedWait;
    while (true) {
        if (rig.reads.load(std::memory_order_acquire) > diff + 1) return Clock::now();
        if (Clock::now() > give_up) return std::nullopt;
        std::this_thread::yield();
    }
}

double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

std::optional<Clock::time_point> wait_for_applied(FeedRig& rig, std::size_t diff) {
    if (auto* bare = dynamic_cast<BareReadRig*>(&rig)) return wait_for_read(*bare, diff);
    return wait_for_diff(*rig.book, diff, Clock::duration::zero());
}

template <class Rig>
void feed_latency(benchmark::State& state) {
    Rig rig;
    if (!rig.start()) {
        state.SkipWithError("the feed never showed the snapshot");
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(kLatencyRounds));
    std::size_t diff = 0;
    for (auto _ : state) {
        rig.release_through(diff);
        const auto applied = wait_for_applied(rig, diff);
        if (!applied) {
            state.SkipWithError("a diff never reached the book");
            break;
        }
        const auto sent = Clock::time_point(std::chrono::nanoseconds(rig.sent_ns->load()));
        const std::chrono::duration<double> took = *applied - sent;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        ++diff;
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

template <class Rig>
void feed_throughput(benchmark::State& state) {
    Rig rig;
    if (!rig.start()) {
        state.SkipWithError("the feed never showed the snapshot");
        return;
    }
    std::size_t next = 0;
    double seconds = 0.0;
    std::int64_t diffs = 0;
    for (auto _ : state) {
        const std::size_t last = next + kBurst - 1;
        const auto start = Clock::now();
        rig.release_through(last);
        const auto applied = wait_for_diff(*rig.book, last, kBurstPoll);
        if (!applied) {
            state.SkipWithError("the burst never reached the book");
            break;
        }
        const std::chrono::duration<double> took = *applied - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
        diffs += static_cast<std::int64_t>(kBurst);
        next = last + 1;
    }
    state.counters["msgs_per_s"] = seconds > 0.0 ? static_cast<double>(diffs) / seconds : 0.0;
}

// `feeds` generic feeds at once on a runtime of the default size, one fake serving them all: the diffs
// a second they take together.
void feeds_throughput(benchmark::State& state, std::size_t feeds, Start how) {
    StreamingWsServer server(
        [](std::string_view) -> FrameSource {
            return [](std::size_t sequence) -> std::optional<std::string> {
                if (sequence == 0) return std::string(kOkxSnapshot);
                return okx_frame(sequence - 1);
            };
        },
        true);
    const LoopbackHosts hosts({{Endpoint::OkxPublicStream, loopback("ws", server.port())}});
    Runtime rt;
    std::vector<std::shared_ptr<SharedBook>> books;
    std::vector<TaskHandle> tasks;
    for (std::size_t i = 0; i < feeds; ++i) {
        books.push_back(std::make_shared<SharedBook>());
        tasks.push_back(start_feed(rt, how, VenueId::OkxSwap, "BTC-USDT-SWAP", books.back()));
    }
    server.release(1);
    bool ready = hosts.ok();
    for (const auto& book : books) ready = ready && wait_for_snapshot(*book);
    if (!ready) {
        state.SkipWithError("a feed never showed the snapshot");
        return;
    }
    std::size_t next = 0;
    double seconds = 0.0;
    std::int64_t diffs = 0;
    for (auto _ : state) {
        const std::size_t last = next + kBurst - 1;
        const auto start = Clock::now();
        server.release(last + 2);
        std::optional<Clock::time_point> applied;
        for (const auto& book : books) {
            applied = wait_for_diff(*book, last, kBurstPoll);
            if (!applied) break;
        }
        if (!applied) {
            state.SkipWithError("the burst never reached every book");
            break;
        }
        const std::chrono::duration<double> took = *applied - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
        diffs += static_cast<std::int64_t>(kBurst * feeds);
        next = last + 1;
    }
    state.counters["msgs_per_s"] = seconds > 0.0 ? static_cast<double>(diffs) / seconds : 0.0;
    state.counters["workers"] = static_cast<double>(rt.workers());
    tasks.clear();
}

template <class Rig>
void latency_bench(benchmark::State& state) {
    feed_latency<Rig>(state);
}
template <class Rig>
void throughput_bench(benchmark::State& state) {
    feed_throughput<Rig>(state);
}
void feeds_throughput_bench(benchmark::State& state, Start how) {
    feeds_throughput(state, static_cast<std::size_t>(state.range(0)), how);
}

void latency(const char* name, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, fn)
        ->UseManualTime()
        ->Iterations(kLatencyRounds)
        ->Unit(benchmark::kMicrosecond);
}

void throughput(const char* name, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Iterations(kBursts)->Unit(
        benchmark::kMillisecond);
}

// "Lane": as the window starts a feed; "WorkersStrand": the same feed on a strand of the shared workers;
// "TwoWorkersStrand" and "OneWorker": a runtime of that size, the feed on a strand of its workers.
const bool kRegistered = [] {
    latency("BM_BareWsReadLatency", latency_bench<BareReadRig>);
    latency("BM_GenericFeedLatency/Lane", latency_bench<StreamRig<kOkx, Start::Lane>>);
    latency("BM_GenericFeedLatency/WorkersStrand", latency_bench<StreamRig<kOkx, Start::WorkersStrand>>);
    latency("BM_GenericFeedLatency/TwoWorkersStrand",
            latency_bench<StreamRig<kOkx, Start::WorkersStrand, 2>>);
    latency("BM_GenericFeedLatency/OneWorker", latency_bench<StreamRig<kOkx, Start::WorkersStrand, 1>>);
    latency("BM_BinanceFeedLatency/Lane", latency_bench<BinanceRig<Start::Lane>>);
    latency("BM_BinanceFeedLatency/WorkersStrand", latency_bench<BinanceRig<Start::WorkersStrand>>);
    latency("BM_BybitFeedLatency/Lane", latency_bench<StreamRig<kBybit, Start::Lane>>);
    latency("BM_BybitFeedLatency/WorkersStrand", latency_bench<StreamRig<kBybit, Start::WorkersStrand>>);
    latency("BM_VornexFeedLatency/Lane", latency_bench<StreamRig<kVornex, Start::Lane>>);
    latency("BM_VornexFeedLatency/WorkersStrand", latency_bench<StreamRig<kVornex, Start::WorkersStrand>>);
    throughput("BM_GenericFeedThroughput/Lane", throughput_bench<StreamRig<kOkx, Start::Lane>>);
    throughput("BM_GenericFeedThroughput/WorkersStrand",
               throughput_bench<StreamRig<kOkx, Start::WorkersStrand>>);
    throughput("BM_BinanceFeedThroughput/Lane", throughput_bench<BinanceRig<Start::Lane>>);
    for (const Start how : {Start::Lane, Start::WorkersStrand}) {
        const char* name = how == Start::Lane ? "BM_GenericFeedsThroughputDefaultWorkers/Lane"
                                              : "BM_GenericFeedsThroughputDefaultWorkers/WorkersStrand";
        benchmark::RegisterBenchmark(name, feeds_throughput_bench, how)
            ->Arg(1)
            ->Arg(8)
            ->UseManualTime()
            ->Iterations(kBursts)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace dudovevo
