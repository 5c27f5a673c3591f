/*
 * Checks the reduced book copy made for a frame, which holds only the newest trades and the
 * cluster minutes the body has room for. cluster_copy_start gives the oldest time needed,
 * assign_since copies a map from such a bound on, and copy_book_for_frame is held to the same
 * bound. The last test ties them together: a frame built from the reduced copy must equal, command
 * by command, one built from the whole book.
 */
#include "ladder/frame_book.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ladder/ladder_model.hpp"
#include "ladder/tape_clusters.hpp"
#include "market/book_updates.hpp"

namespace dudovevo {
namespace {

constexpr std::int64_t kMinute = 60'000;

std::vector<std::int64_t> minutes_of(const ClusterMap& map) {
    std::vector<std::int64_t> out;
    for (const ClusterMinute& m : map) out.push_back(m.minute_ms);
    return out;
}

// minute, key, buy, sell of every cell, in order
std::vector<std::tuple<std::int64_t, std::int64_t, double, double>> cells_of(const ClusterMap& map) {
    std::vector<std::tuple<std::int64_t, std::int64_t, double, double>> out;
    for (const ClusterMinute& m : map)
        for (const ClusterEntry& e : m.cells) out.emplace_back(m.minute_ms, e.key, e.cell.buy, e.cell.sell);
    return out;
}

TEST(ClusterCopyStart, OldestIntervalTheBodyCanShow) {
    struct Case {
        std::int64_t latest;
        float body_width;
        std::uint64_t minutes;
        float cluster_width;
        std::int64_t start;
    };
    // The newest interval starts at the latest minute rounded down to a multiple of the interval
    // length, and whole columns are counted back from it. In the first case 37 rounds down to 35
    // and 400 / 90 gives 4 columns, so the start is 35 - 3 * 5 = 20. In the last case the division
    // and multiplication give the lowest whole minute in range, and the result stops at the type's
    // minimum where it would overflow.
    const Case cases[] = {
        {37 * kMinute, 400, 5, 90, 20 * kMinute},   // 4 columns: 35, 30, 25, 20
        {37 * kMinute, 400, 5, 160, 30 * kMinute},  // 2 columns: 35, 30
        {37 * kMinute, 80, 5, 90, 35 * kMinute},    // always at least one
        {37 * kMinute, 400, 0, 200, 36 * kMinute},  // 0 minutes count as 1
        {0, 400, 60, 90, -3 * 60 * kMinute},        // an empty map: the newest interval starts at 0
        {125 * kMinute, 500, 60, 160, 0},
        // A feed's lowest time: the oldest interval would start before the 64-bit range.
        {std::numeric_limits<std::int64_t>::min() / kMinute * kMinute, 400, 5, 90,
         std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latest << " " << c.body_width << " " << c.minutes);
        LadderViewSettings s;
        s.cluster_minutes = c.minutes;
        s.cluster_width_px = c.cluster_width;
        EXPECT_EQ(cluster_copy_start(c.latest, c.body_width, s), c.start);
    }
}

TEST(ClusterMapAssignSince, TakesTheMinutesFromTheBoundOn) {
    ClusterMap source;
    // The number of cells and the spacing of their keys depend on the minute, so a cell copied
    // under the wrong minute is noticed. Minute 5, for example, has four cells, at keys 100, 106,
    // 112 and 118.
    for (std::int64_t m = 0; m < 40; ++m) {
        for (std::int64_t k = 0; k < 3 + m % 4; ++k)
            source.add(m * kMinute, 100 + k * (m + 1), 1.0 + k, k % 2 == 0);
    }
    // Pruned cells linger in front of the live ones; a copy must skip them too.
    source.prune_before(8 * kMinute);
    struct Case {
        std::int64_t since;
        std::int64_t first;  // the first minute copied; 40: none
    };
    // A minute is taken only if its start is at or after the bound, so one millisecond past minute
    // 8 begins the copy at 9. A bound before the pruned part still begins at 8, and one past the
    // end copies nothing.
    const Case cases[] = {{-kMinute, 8},      {8 * kMinute, 8},   {8 * kMinute + 1, 9},
                          {30 * kMinute, 30}, {39 * kMinute, 39}, {40 * kMinute, 40}};
    ClusterMap copy;  // reused across the cases, as a frame reuses its copy
    // Minute 99 is not in the source, so it must be gone after the first assignment.
    copy.add(99 * kMinute, 1, 1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        copy.assign_since(source, c.since);
        // The expected map is made another way, by copying everything and then pruning.
        ClusterMap expected = source;
        expected.prune_before(c.first * kMinute);
        EXPECT_EQ(minutes_of(copy), minutes_of(expected));
        EXPECT_EQ(cells_of(copy), cells_of(expected));
        // The copy stays a working map.
        ClusterMap grown = copy;
        // Minute 50 is later than any minute in the source, so it always adds a new entry.
        grown.add(50 * kMinute, 7, 2, true);
        EXPECT_EQ(grown.size(), copy.size() + 1);
    }
    // Source and target may be the same map; minutes 8 to 34 are then dropped in place.
    source.assign_since(source, 35 * kMinute);
    EXPECT_EQ(minutes_of(source).front(), 35 * kMinute);
}

constexpr double kMid = 100.0;

// Both sides around the mid, and trades over three hours at many prices.
void fill_book(SharedBook& book) {
    BookState& s = book.state;
    // Bids run from 98.00 to 99.99 and asks from 100.01 to 102.00, leaving the mid itself empty.
    // Both loops insert in rising price order.
    for (int i = 200; i >= 1; --i) s.bids.set(price_key(kMid - 0.01 * i), 1.0 + i % 7);
    for (int i = 1; i <= 200; ++i) s.asks.set(price_key(kMid + 0.01 * i), 1.5 + i % 5);
    const std::int64_t start = 1'700'000'000'000;
    // 3000 trades spaced 3.6 seconds apart span three hours.
    for (int i = 0; i < 3000; ++i) {
        // 37 and 31 share no factor, so the offsets go through all 31 values from -15 to 15, which
        // gives prices from 99.85 to 100.15. For i = 1 the offset is 6 - 15 = -9, a price of
        // 99.91.
        const double price = kMid + 0.01 * ((i * 37) % 31 - 15);  // all within the 35 rows
        record_trade(s, start + i * 3600, price, 0.1 + (i * 13) % 50, i % 3 != 0);
    }
    s.mark_price = kMid;
    s.latency_ms = 9;
    s.last_trade_seq = 3000;
    s.live = true;
}

TEST(CopyBookForFrame, CopiesWhatTheFrameShows) {
    SharedBook shared;
    fill_book(shared);
    LadderViewSettings s;
    BookState out;
    out.trades.push_back({1, 2, 3, 1});  // a reused copy: last frame's contents are replaced
    copy_book_for_frame(shared, 400, s, out);
    const BookState& full = shared.state;
    // Asserted before the loop, which indexes the copy up to this count.
    ASSERT_EQ(out.trades.size(), kTapeTrades);
    for (std::size_t i = 0; i < kTapeTrades; ++i) {
        const TradePrint& a = out.trades[i];
        // The copy holds the tail of the full list, so its index 0 matches the full list's size
        // minus kTapeTrades.
        const TradePrint& b = full.trades[full.trades.size() - kTapeTrades + i];
        ASSERT_EQ(a.time_ms, b.time_ms) << i;
        ASSERT_EQ(a.price, b.price) << i;
    }
    EXPECT_EQ(out.bids.size(), full.bids.size());
    EXPECT_EQ(out.asks.size(), full.asks.size());
    EXPECT_EQ(out.last_trade, full.last_trade);
    EXPECT_EQ(out.mark_price, full.mark_price);
    EXPECT_EQ(out.latency_ms, full.latency_ms);
    EXPECT_EQ(out.last_trade_seq, full.last_trade_seq);
    EXPECT_TRUE(out.live);
    const std::int64_t latest = std::prev(full.clusters.end())->minute_ms;
    const std::int64_t since = cluster_copy_start(latest, 400, s);
    // Guards the begin() and prev(end()) below, which need at least one minute.
    ASSERT_FALSE(out.clusters.empty());
    EXPECT_GE(out.clusters.begin()->minute_ms, since);
    EXPECT_EQ(std::prev(out.clusters.end())->minute_ms, latest);
    // Without this check, a plain copy of the whole book would pass the test as well.
    EXPECT_LT(out.clusters.size(), full.clusters.size());
}

TEST(CopyBookForFrame, FramePaintsAsFromAFullCopy) {
    SharedBook shared;
    fill_book(shared);
    struct Case {
        float width;
        float ratio;
        std::uint64_t minutes;
        float cluster_width;
        bool fewer_minutes;  // false: the body could show all three hours
    };
    // The bound uses the whole body width, even where the divider leaves clusters only part of it.
    // At 900 wide, 5 columns of 15 minutes reach back 75 minutes, so older ones are left out. At
    // 1200 wide, 24 columns of 60 minutes cover more than the three hours, so everything is
    // copied.
    const Case cases[] = {
        {400, 0.45f, 5, 90, true},   {400, 0.9f, 1, 50, true},   {1200, 0.9f, 1, 50, true},
        {1200, 0.9f, 60, 50, false}, {900, 0.6f, 15, 160, true}, {1200, 0.9f, 0, 0.5f, false},
        {300, 0.0f, 5, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " " << c.ratio << " " << c.minutes << " " << c.cluster_width);
        LadderFrameInput in;
        in.body = {10, 20, 10 + c.width, 20 + 600};
        in.clip = in.body;
        in.connection_enabled = true;
        in.settings.cluster_minutes = c.minutes;
        in.settings.cluster_width_px = c.cluster_width;
        in.colours.text = ladder_rgba(200, 200, 200);
        in.colours.cluster_buy = ladder_rgba(0, 100, 0);
        in.colours.cluster_sell = ladder_rgba(100, 0, 0);
        in.utc_offset_hours = 2;
        // A made-up text width, half the font size per byte, keeps the layout independent of any
        // real font.
        in.measure = [](std::string_view text, float size) {
            return 0.5f * size * static_cast<float>(text.size());
        };
        // Each run gets its own fresh column, so nothing the first frame leaves in a column can
        // affect the second.
        auto make_column = [&] {
            LadderColumn column;
            column.symbol = "X";
            column.row_step_key = price_key(0.01);
            column.price_decimals = 2;
            column.tick = 0.01;
            column.divider_ratio = c.ratio;
            return column;
        };
        LadderColumn column = make_column();
        LadderColumn column_full = make_column();
        // in.book only points at the state, so this copy and the reduced one must live until their
        // frames are built.
        const BookState full = shared.state;
        in.book = &full;
        const LadderFrame expected = ladder_frame(column_full, in);

        BookState part;
        copy_book_for_frame(shared, c.width, in.settings, part);
        in.book = &part;
        const LadderFrame got = ladder_frame(column, in);
        ASSERT_FALSE(got.empty_message.has_value());
        // Confirms that the case really tests a reduced copy, or a complete one where the body has
        // room for all the minutes.
        EXPECT_EQ(part.clusters.size() < full.clusters.size(), c.fewer_minutes);
        // The case shows trades and, with a cluster pane, cluster rows.
        std::size_t marks = 0, cluster_fills = 0;
        // Two empty frames would compare equal, so the expected one must be shown to hold trade
        // marks and cluster cells. Cluster cells are recognised by their fill colours.
        for (const PaintCommand& p : expected.paint) {
            marks += p.kind == PaintKind::FillCircle || p.kind == PaintKind::FillConvex;
            cluster_fills += p.kind == PaintKind::FillRect &&
                             (p.colour == in.colours.cluster_buy || p.colour == in.colours.cluster_sell);
        }
        EXPECT_GT(marks, 0u);
        // With a ratio of 0 there is no cluster pane, and at most three fills may use these
        // colours.
        EXPECT_EQ(cluster_fills > 3, c.ratio > 0);
        // Equal sizes are asserted first because the loop uses one index for both lists.
        ASSERT_EQ(got.paint.size(), expected.paint.size());
        for (std::size_t i = 0; i < got.paint.size(); ++i) {
            ASSERT_EQ(got.paint[i], expected.paint[i]) << "command " << i << " " << got.paint[i].text;
        }
    }
}

}  // namespace
}  // namespace dudovevo
