/*
 * Builds a reproducible depth stream as JSON text: one snapshot, then chained diff messages. A
 * single random engine drives the whole run, so adding, dropping or reordering a draw changes
 * everything after it for the same seed. Two ordered sets hold the live bid and ask ticks; the
 * snapshot fills them, and each message then edits them as it is written, which lets removals name
 * prices that are present. Prices and sizes stay integers until they are printed, so no
 * floating-point rounding enters the text.
 */
#include "binance_stream_generator.hpp"

#include <algorithm>
#include <charconv>
#include <random>
#include <set>

namespace dudovevo {

namespace {

constexpr int kLevelsPerSide = 10;
constexpr int kSnapshotLevels = 200;
constexpr int kRemovalOneIn = 5;
// Prices in ticks of 0.10 around 65,000.00.
constexpr std::int64_t kMidTick = 650'000;
// Wider than the 200 snapshot levels, so inserts can also land up to 100 ticks beyond the
// snapshot's depth.
constexpr std::int64_t kSpreadTicks = 300;

// Needs a non-negative count, since the last digit comes from the remainder: 649,999 prints as
// 64999.90.
void append_ticks(std::string& out, std::int64_t ticks) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, ticks / 10);
    out.append(buf, end);
    out += '.';
    out += static_cast<char>('0' + ticks % 10);
    out += '0';
}

// Pads the fraction to three digits by hand: 12,045 gives 12.045 and 1 gives 0.001.
void append_size(std::string& out, std::uint64_t thousandths) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, thousandths / 1000);
    out.append(buf, end);
    out += '.';
    const auto rest = thousandths % 1000;
    out += static_cast<char>('0' + rest / 100);
    out += static_cast<char>('0' + rest / 10 % 10);
    out += static_cast<char>('0' + rest % 10);
}

void append_number(std::string& out, std::uint64_t n) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

// One side's levels of one message; `live` is the side as the stream has left it.
void append_side(std::string& out, std::set<std::int64_t>& live, std::int64_t low, std::int64_t high,
                 std::mt19937_64& rng) {
    out += '[';
    for (int i = 0; i < kLevelsPerSide; ++i) {
        if (i > 0) out += ',';
        out += "[\"";
        std::int64_t tick = low + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(high - low));
        // The draw comes before the empty test, so it is consumed either way.
        const bool removal = rng() % kRemovalOneIn == 0 && !live.empty();
        if (removal) {
            // Takes the first live price at or above the drawn tick, or the highest one if none
            // is; the set is non-empty here, so std::prev is valid.
            auto it = live.lower_bound(tick);
            if (it == live.end()) it = std::prev(it);
            tick = *it;
            live.erase(it);
        } else {
            live.insert(tick);
        }
        append_ticks(out, tick);
        out += "\",\"";
        if (removal) {
            out += "0";
        } else {
            // Adding 1 keeps the size above zero, which would read as a removal.
            append_size(out, 1 + rng() % 25'000);
        }
        out += "\"]";
    }
    out += ']';
}

}  // namespace

BinanceStream generate_binance_stream(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    BinanceStream stream;
    std::set<std::int64_t> bids;
    std::set<std::int64_t> asks;
    stream.snapshot_id = 1'000'000;
    std::string& snap = stream.snapshot;
    snap = "{\"lastUpdateId\":";
    append_number(snap, stream.snapshot_id);
    snap += ",\"E\":1700000000000,\"T\":1700000000000,\"bids\":[";
    for (int i = 0; i < kSnapshotLevels; ++i) {
        if (i > 0) snap += ',';
        snap += "[\"";
        append_ticks(snap, kMidTick - 1 - i);
        snap += "\",\"";
        append_size(snap, 1 + rng() % 25'000);
        snap += "\"]";
        bids.insert(kMidTick - 1 - i);
    }
    snap += "],\"asks\":[";
    for (int i = 0; i < kSnapshotLevels; ++i) {
        if (i > 0) snap += ',';
        snap += "[\"";
        append_ticks(snap, kMidTick + 1 + i);
        snap += "\",\"";
        append_size(snap, 1 + rng() % 25'000);
        snap += "\"]";
        asks.insert(kMidTick + 1 + i);
    }
    snap += "]}";

    std::uint64_t last = stream.snapshot_id;
    std::uint64_t time = 1'700'000'000'000;
    stream.messages.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint64_t first = last + 1;
        // With last at 1,000,000 and a draw of 4, U is 1,000,001, u is 1,000,005 and pu is
        // 1,000,000; the next U is 1,000,006.
        const std::uint64_t final_id = first + rng() % 20;
        time += 100;
        std::string m = "{\"stream\":\"btcusdt@depth@100ms\",\"data\":{\"e\":\"depthUpdate\",\"E\":";
        append_number(m, time + 3);
        m += ",\"T\":";
        append_number(m, time);
        m += ",\"s\":\"BTCUSDT\",\"U\":";
        append_number(m, first);
        m += ",\"u\":";
        append_number(m, final_id);
        m += ",\"pu\":";
        append_number(m, last);
        m += ",\"b\":";
        // The upper bound is exclusive, so bids stop at 649,999 while asks start at 650,001, and
        // the sides cannot cross.
        append_side(m, bids, kMidTick - kSpreadTicks, kMidTick, rng);
        m += ",\"a\":";
        append_side(m, asks, kMidTick + 1, kMidTick + 1 + kSpreadTicks, rng);
        m += "}}";
        stream.messages.push_back(std::move(m));
        last = final_id;
    }
    return stream;
}

}  // namespace dudovevo
