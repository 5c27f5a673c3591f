#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "feeds/feed_fixture.hpp"
#include "feeds/generic_feed.hpp"
#include "support/streaming_ws_server.hpp"

// Eight feeds of one venue take the same long stream at once: every book must end equal to the book
// the stream describes, and nothing may grow with the number of messages.

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

using Side = std::map<std::int64_t, double>;

constexpr int kFeeds = 8;
// Unoptimised and sanitised builds spend a few hundred microseconds of CPU on each WebSocket message,
// so there the stream is a fifth as long. A trade goes out before every block of kDiffsPerTrade diffs: 10,000
// trades either way, more than the ring keeps.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kDiffs = 100'000;
constexpr std::size_t kDiffsPerTrade = 10;
#else
constexpr std::size_t kDiffs = 20'000;
constexpr std::size_t kDiffsPerTrade = 2;
#endif
constexpr std::size_t kBlocks = kDiffs / kDiffsPerTrade;
static_assert(kBlocks * kDiffsPerTrade == kDiffs);
static_assert(kBlocks > TradeRing::capacity);
// The snapshot, then each block: one trade and its diffs.
constexpr std::size_t kFrames = 1 + kBlocks * (1 + kDiffsPerTrade);
// Prices a side can hold: the bound on its live levels.
constexpr int kTicksPerSide = 300;
constexpr int kSnapshotLevels = 150;
constexpr std::int64_t kFirstTradeMs = 1'700'000'000'000;
// Trades 5 s apart span about 14 hours, more than the clusters keep.
constexpr std::int64_t kTradeGapMs = 5'000;
constexpr std::size_t kMaxClusterMinutes = 12 * 60 + 1;
// By half-way the books, buffers and allocator caches have their full size and the trade rings most
// of theirs (256 KiB each when full); some tens of bytes kept per message would pass this.
constexpr long kMaxRssGrowthBytes = 16L * 1024 * 1024;
constexpr auto kStreamWait = 120s;

constexpr std::string_view kSymbol = "SOAK-USDT-SWAP";
// The last diff sets this ask, outside the prices of the stream: seen in a book, the stream is through.
constexpr std::string_view kMarkerPrice = "2000";
constexpr std::string_view kMarkerSize = "7.77";

std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Prices in half units: bids from 1000 down, asks from 1000.5 up.
std::string price_text(bool bid, int tick) {
    const int halves = bid ? 2000 - tick : 2001 + tick;
    std::string out = std::to_string(halves / 2);
    if (halves % 2 != 0) out += ".5";
    return out;
}

// Hundredths, never zero.
std::string size_text(std::uint64_t r) {
    const int hundredths = 1 + static_cast<int>(r % 99'999);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%02d", hundredths / 100, hundredths % 100);
    return buf;
}

double number(std::string_view text) {
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

struct Change {
    bool bid = true;
    std::string price;
    std::string size;  // "0" removes the level
};

std::vector<Change> snapshot_changes() {
    std::vector<Change> out;
    for (int i = 0; i < kSnapshotLevels; ++i) {
        const std::uint64_t r = splitmix64(0xA5A5'0000ULL + static_cast<std::uint64_t>(i));
        out.push_back({true, price_text(true, i * 2), size_text(r)});
        out.push_back({false, price_text(false, i * 2), size_text(r >> 20)});
    }
    return out;
}

// One to three changes, a third of them removals.
std::vector<Change> diff_changes(std::size_t diff) {
    if (diff + 1 == kDiffs) return {{false, std::string(kMarkerPrice), std::string(kMarkerSize)}};
    std::uint64_t r = splitmix64(diff);
    const int count = 1 + static_cast<int>(r % 3);
    std::vector<Change> out;
    for (int i = 0; i < count; ++i) {
        r = splitmix64(r);
        const bool bid = (r & 1) != 0;
        const int tick = static_cast<int>((r >> 1) % kTicksPerSide);
        const bool remove = (r >> 12) % 3 == 0;
        out.push_back({bid, price_text(bid, tick), remove ? std::string("0") : size_text(r >> 16)});
    }
    return out;
}

std::string levels_json(const std::vector<Change>& changes, bool bid) {
    std::string out = "[";
    for (const Change& c : changes) {
        if (c.bid != bid) continue;
        if (out.size() > 1) out += ',';
        out += "[\"" + c.price + "\",\"" + c.size + "\",\"0\",\"1\"]";
    }
    return out + "]";
}

std::string book_frame(const std::vector<Change>& changes, bool snapshot) {
    return std::string(R"({"arg":{"channel":"books","instId":")") + std::string(kSymbol) +
           R"("},"action":")" + (snapshot ? "snapshot" : "update") + R"(","data":[{"asks":)" +
           levels_json(changes, false) + R"(,"bids":)" + levels_json(changes, true) +
           R"(,"ts":"1700000000000"}]})";
}

struct Trade {
    std::string price;
    std::string size;
    bool buy = false;
    std::int64_t time_ms = 0;
};

Trade trade_of(std::size_t block) {
    const std::uint64_t r = splitmix64(0x7777'0000'0000ULL + block);
    const bool bid = (r & 1) != 0;
    return {price_text(bid, static_cast<int>((r >> 1) % 8)), size_text(r >> 8), bid,
            kFirstTradeMs + static_cast<std::int64_t>(block) * kTradeGapMs};
}

std::string trade_frame(const Trade& t) {
    return std::string(R"({"arg":{"channel":"trades","instId":")") + std::string(kSymbol) +
           R"("},"data":[{"instId":")" + std::string(kSymbol) + R"(","px":")" + t.price + R"(","sz":")" +
           t.size + R"(","side":")" + (t.buy ? "buy" : "sell") + R"(","ts":")" + std::to_string(t.time_ms) +
           R"("}]})";
}

// Frame `sequence` of the stream every connection gets.
std::optional<std::string> soak_frame(std::size_t sequence) {
    if (sequence >= kFrames) return std::nullopt;
    if (sequence == 0) return book_frame(snapshot_changes(), true);
    const std::size_t block = (sequence - 1) / (1 + kDiffsPerTrade);
    const std::size_t place = (sequence - 1) % (1 + kDiffsPerTrade);
    if (place == 0) return trade_frame(trade_of(block));
    return book_frame(diff_changes(block * kDiffsPerTrade + place - 1), false);
}

struct ExpectedBook {
    Side bids;
    Side asks;
    Trade last_trade;
};

void apply(ExpectedBook& book, const Change& c) {
    Side& side = c.bid ? book.bids : book.asks;
    const std::int64_t key = price_key(number(c.price));
    const double size = number(c.size);
    if (size == 0.0) {
        side.erase(key);
    } else {
        side[key] = size;
    }
}

// The book the whole stream describes, worked out without the feed's code.
ExpectedBook expected_book() {
    ExpectedBook book;
    for (const Change& c : snapshot_changes()) apply(book, c);
    for (std::size_t diff = 0; diff < kDiffs; ++diff) {
        for (const Change& c : diff_changes(diff)) apply(book, c);
    }
    book.last_trade = trade_of(kBlocks - 1);
    return book;
}

Side keyed(const BookSide& side) {
    Side out;
    for (const BookLevel& level : side) out[level.key] = level.size;
    return out;
}

bool has_marker(SharedBook& book) {
    return with_book(book, [](const BookState& s) {
        const double* size = s.asks.find(price_key(number(kMarkerPrice)));
        return size != nullptr && *size == number(kMarkerSize);
    });
}

// Resident set size of this process.
long rss_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

constexpr bool kSanitizerHoldsMemory =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

TEST(FeedSoakTest, EightFeedsEndWithTheStreamsBookWithinBoundedMemory) {
    const ExpectedBook expected = expected_book();
    StreamingWsServer server([](std::string_view) -> FrameSource { return soak_frame; });
    const ScopedEndpoints venue({{Endpoint::OkxPublicStream, loopback_ws(server.port())}});

    // A worker per feed, as the application has on a machine with as many cores.
    Runtime rt(kFeeds);
    std::vector<std::shared_ptr<SharedBook>> books;
    std::vector<TaskHandle> feeds;
    for (int i = 0; i < kFeeds; ++i) {
        books.push_back(std::make_shared<SharedBook>());
        feeds.push_back(
            spawn(rt, "soak feed", run_generic_feed(VenueId::OkxSwap, std::string(kSymbol), books.back())));
    }

    ASSERT_TRUE(eventually(
        [&] {
            const std::vector<std::size_t> sent = server.frames_sent();
            if (sent.size() < kFeeds) return false;
            for (const std::size_t n : sent) {
                if (n < kFrames / 2) return false;
            }
            return true;
        },
        kStreamWait));
    const long rss_half = rss_bytes();
    for (int i = 0; i < kFeeds; ++i) {
        SCOPED_TRACE("feed " + std::to_string(i) + " half-way");
        with_book(*books[i], [](const BookState& s) {
            EXPECT_LE(s.bids.size(), static_cast<std::size_t>(kTicksPerSide));
            EXPECT_LE(s.asks.size(), static_cast<std::size_t>(kTicksPerSide));
            EXPECT_LE(s.trades.size(), TradeRing::capacity);
        });
    }

    for (int i = 0; i < kFeeds; ++i) {
        ASSERT_TRUE(eventually([&] { return has_marker(*books[i]); }, kStreamWait)) << "feed " << i;
    }
    const long rss_end = rss_bytes();

    for (int i = 0; i < kFeeds; ++i) {
        SCOPED_TRACE("feed " + std::to_string(i));
        with_book(*books[i], [&](const BookState& s) {
            EXPECT_TRUE(s.live);
            EXPECT_EQ(keyed(s.bids), expected.bids);
            EXPECT_EQ(keyed(s.asks), expected.asks);
            // 10,000 trades went by: the ring holds its capacity and no more.
            EXPECT_EQ(s.trades.size(), TradeRing::capacity);
            ASSERT_TRUE(s.last_trade.has_value());
            EXPECT_EQ(s.last_trade->first, number(expected.last_trade.price));
            EXPECT_EQ(s.last_trade->second, number(expected.last_trade.size));
            EXPECT_EQ(s.trades.back().time_ms, expected.last_trade.time_ms);
            EXPECT_LE(s.clusters.size(), kMaxClusterMinutes);
        });
    }
    // One connection each: a reconnect would have replayed the stream and hidden a lost message.
    EXPECT_EQ(server.handshakes(), static_cast<std::size_t>(kFeeds));
    // AddressSanitizer holds freed blocks in quarantine (hundreds of MiB) and ThreadSanitizer grows its
    // shadow and access history, so there the resident size says nothing about the feeds; ASan's leak
    // check at exit still runs.
    if (!kSanitizerHoldsMemory) {
        EXPECT_LE(rss_end - rss_half, kMaxRssGrowthBytes)
            << "half-way " << rss_half << " bytes, end " << rss_end << " bytes";
    }
    feeds.clear();
}

}  // namespace
}  // namespace dudovevo
