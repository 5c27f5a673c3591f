/*
 * Builds a run of OKX messages as JSON text from one seeded random engine: a book snapshot, then
 * updates near the best prices, then bursts of trades. The timestamp runs on through all three and
 * the sequence number from the snapshot through the updates, so the order of generation is also
 * the order of replay. Every random draw moves the engine on, so adding or dropping one changes
 * all the text after it.
 */
#include "okx_stream_generator.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace dudovevo {

namespace {

constexpr const char* kArgBooks = R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":")";
constexpr double kMid = 64000.0;
constexpr double kTick = 0.1;

// snprintf returns the full length of the text, which sizes the string, so a formatted number must
// stay under 48 characters.
std::string number(const char* format, double v) {
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, format, v);
    return std::string(buf, static_cast<std::size_t>(n));
}

// One level as OKX lists it: [price, size, "0" (deprecated), order count].
void append_level(std::string& out, double price, const std::string& size, int orders) {
    out += "[\"" + number("%.1f", price) + "\",\"" + size + "\",\"0\",\"" + std::to_string(orders) + "\"]";
}

// prevSeqId is seq - 1, so the caller must raise seq by exactly one per message to keep the chain
// whole. The checksum is a constant, not computed from the levels, and all levels share one order
// count.
std::string book_message(const char* action, const std::vector<std::pair<double, std::string>>& asks,
                         const std::vector<std::pair<double, std::string>>& bids, std::int64_t ts,
                         std::uint64_t seq, int orders) {
    std::string out = kArgBooks;
    out += action;
    out += R"(","data":[{"asks":[)";
    for (std::size_t i = 0; i < asks.size(); ++i) {
        if (i > 0) out += ',';
        append_level(out, asks[i].first, asks[i].second, orders);
    }
    out += R"(],"bids":[)";
    for (std::size_t i = 0; i < bids.size(); ++i) {
        if (i > 0) out += ',';
        append_level(out, bids[i].first, bids[i].second, orders);
    }
    out += R"(],"ts":")" + std::to_string(ts) + R"(","checksum":-1823648913,"prevSeqId":)" +
           std::to_string(seq - 1) + R"(,"seqId":)" + std::to_string(seq) + "}]}";
    return out;
}

}  // namespace

OkxStream generate_okx_stream(const OkxStreamShape& shape, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> size(0.001, 25.0);
    // Tick offsets for updates: 0 to 99 puts asks at 64000.1 to 64010.0 and bids at 63990.1 to
    // 64000.0.
    std::uniform_int_distribution<int> near(0, 99);
    std::uniform_int_distribution<int> fifth(0, 4);
    std::uniform_int_distribution<int> orders(1, 40);
    const auto size_text = [&] { return number("%.3f", size(rng)); };
    OkxStream out;
    std::int64_t ts = 1'700'000'000'000;
    std::uint64_t seq = 9'000'000'000;

    std::vector<std::pair<double, std::string>> asks, bids;
    for (int i = 0; i < shape.snapshot_levels; ++i) {
        // Asks start one tick above kMid and bids at kMid itself, so the sides do not cross.
        asks.emplace_back(kMid + kTick * (i + 1), size_text());
        bids.emplace_back(kMid - kTick * i, size_text());
    }
    out.snapshot = book_message("snapshot", asks, bids, ts, seq, orders(rng));

    for (std::size_t m = 0; m < shape.diffs; ++m) {
        asks.clear();
        bids.clear();
        // Ascending asks and descending bids, as the venue lists them, one change per price.
        std::vector<int> a, b;
        for (int i = 0; i < shape.diff_levels; ++i) {
            a.push_back(near(rng));
            b.push_back(near(rng));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // Repeated draws collapse, so a side may carry fewer than diff_levels changes: 7, 3, 7
        // leaves 3, 7. unique drops only neighbours, hence the sort first.
        a.erase(std::unique(a.begin(), a.end()), a.end());
        b.erase(std::unique(b.begin(), b.end()), b.end());
        // One change in five has size "0", a removal, and then no size is drawn. Offset 7 is the
        // ask 64000.8.
        for (const int i : a) asks.emplace_back(kMid + kTick * (i + 1), fifth(rng) == 0 ? "0" : size_text());
        for (const int i : b) bids.emplace_back(kMid - kTick * i, fifth(rng) == 0 ? "0" : size_text());
        ts += 10;
        ++seq;
        out.diffs.push_back(book_message("update", asks, bids, ts, seq, orders(rng)));
    }

    std::uint64_t trade_id = 1'234'567'890;
    for (std::size_t m = 0; m < shape.bursts; ++m) {
        std::string msg = R"({"arg":{"channel":"trades","instId":"BTC-USDT-SWAP"},"data":[)";
        for (int i = 0; i < shape.burst_trades; ++i) {
            if (i > 0) msg += ',';
            ++ts;
            // The offset is -50 to 49 ticks, so prints lie between 63995.0 and 64004.9; two in
            // five are sells.
            msg += R"({"instId":"BTC-USDT-SWAP","tradeId":")" + std::to_string(++trade_id) + R"(","px":")" +
                   number("%.1f", kMid + kTick * (near(rng) - 50)) + R"(","sz":")" + size_text() +
                   R"(","side":")" + (fifth(rng) < 2 ? "sell" : "buy") + R"(","ts":")" + std::to_string(ts) +
                   R"(","count":"1"})";
        }
        msg += "]}";
        out.bursts.push_back(std::move(msg));
    }
    return out;
}

}  // namespace dudovevo
