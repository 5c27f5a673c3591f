/*
 * Checks the trade tape and the volume clusters drawn left of the ladder, each in two stages. For
 * the tape, tape_marks turns a ring of trades into positioned marks and paint_tape turns marks
 * into paint commands. For the clusters, cluster_columns buckets a ClusterMap into columns and
 * paint_clusters draws them. Helpers supply one fixed ten-row pane, so expected pixels can be
 * worked out by hand. Painting tests mostly feed hand-made marks or columns and inspect the
 * command list, whose order is the drawing order.
 */
#include "ladder/tape_clusters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

// Each colour set here has a different red value, so comparing a command's colour shows which
// field the painter took. Keep the values distinct when adding one.
LadderColours colours() {
    LadderColours c;
    c.bg = ladder_rgba(1, 0, 0);
    c.text = ladder_rgba(200, 100, 50);
    c.dimmed_text = ladder_rgba(4, 0, 0);
    c.buys = ladder_rgba(5, 0, 0);
    c.sells = ladder_rgba(6, 0, 0);
    c.volume = ladder_rgba(11, 0, 0);
    c.grid = ladder_rgba(100, 100, 100);
    c.header = ladder_rgba(16, 0, 0);
    c.cluster_buy = ladder_rgba(17, 0, 0);
    c.cluster_sell = ladder_rgba(18, 0, 0);
    return c;
}

// Ten rows of one cent from 100.05 down to 99.96; divider at 100, ladder at 228.
PaneLayout layout() {
    PaneLayout l;
    l.body = {0, 0, 400, 170};
    l.step = price_key(0.01);
    l.top_key = price_key(100.05);
    l.rows = 10;
    l.bottom = 170;
    l.divider_x = 100;
    l.ladder_left = 228;
    return l;
}

// Gives the centre of a price's row in the fixed layout. The integer division picks the row:
// 100.00 is 5 steps below 100.05, so y = 5 × 17 + 8.5 = 93.5. Prices between two rows are cut to a
// whole row, so use it only for prices on the 0.01 grid.
float row_y(double price) {
    const PaneLayout l = layout();
    return static_cast<float>((l.top_key - price_key(price)) / l.step) * kLadderRowHeight + 8.5f;
}

struct Trade {
    double price;
    double size;
    bool buy;
};

// Times simply count up from 0, so the order of the list is the order of the trades, oldest first.
TradeRing ring_of(const std::vector<Trade>& trades) {
    TradeRing ring;
    std::int64_t t = 0;
    for (const Trade& tr : trades)
        ring.push_back({t++, tr.price, tr.size, tr.buy ? std::uint8_t{1} : std::uint8_t{0}});
    return ring;
}

// The gap is the space between the edges of neighbouring marks; a negative one makes them overlap.
std::vector<TapeMark> marks_of(const std::vector<Trade>& trades, float gap = -4, double contract = 1.0) {
    return tape_marks(ring_of(trades), layout(), 0.01, contract, gap);
}

std::vector<PaintCommand> of_kind(const std::vector<PaintCommand>& cmds, PaintKind kind) {
    std::vector<PaintCommand> out;
    for (const PaintCommand& c : cmds)
        if (c.kind == kind) out.push_back(c);
    return out;
}

TEST(TapeMarks, RadiusGrowsWithTheLogOfTheValue) {
    struct Case {
        const char* name;
        std::vector<double> values;  // trades at price 1, so value = size × contract size
        double contract;
        std::vector<float> radii;
    };
    const double e = std::exp(1.0);
    // The radius runs from 6 to 18 over the logs of the values, and the log span is never taken as
    // less than 2. So {1, e} has logs 0 and 1, and its larger mark gets 6 + 12 × 1/2 = 12, not 18.
    // When all values are equal, each mark stays at 6. With contract size 0.5, values 2 and 2e²
    // become 1 and e².
    const Case cases[] = {
        {"all equal", {50, 50, 50}, 1, {6, 6, 6}},
        {"all equal below 1", {0.2, 0.2}, 1, {6, 6}},
        {"span of e squared", {1, e, e * e}, 1, {6, 12, 18}},
        {"narrower span still scaled to e squared", {1, e}, 1, {6, 12}},
        {"wider span", {1, e * e, std::pow(e, 4)}, 1, {6, 12, 18}},
        {"below 1 counts as 1", {0.5, e * e}, 1, {6, 18}},
        {"contract size scales the value", {2, 2 * e * e}, 0.5, {6, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Trade> trades;
        for (double v : c.values) trades.push_back({1.0, v, true});
        const auto marks = marks_of(trades, -4, c.contract);
        ASSERT_EQ(marks.size(), c.radii.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(marks[i].radius, c.radii[i], 1e-4);
            // The clamp to 1 affects the radius only; the mark keeps the real value, 0.5 in the
            // case below 1.
            EXPECT_DOUBLE_EQ(marks[i].value, c.values[i] * c.contract);
        }
    }
}

TEST(TapeMarks, StretchOnlyForAMoveOfTheTradesOwnSide) {
    struct Case {
        const char* name;
        std::vector<Trade> trades;
        double stretched_from;  // the last mark's y_from price; 0: not stretched
    };
    // A mark stretches back to the previous trade of its own side, and only when a buy moved up or
    // a sell moved down. In the mixed case the last buy at 100.02 looks past both sells to the buy
    // at 100.00. In the last case it starts at 100.03, not at the first buy.
    const Case cases[] = {
        {"buy one tick up", {{100.00, 1, true}, {100.01, 1, true}}, 100.00},
        {"buy at the same price", {{100.00, 1, true}, {100.00, 1, true}}, 0},
        {"buy lower", {{100.01, 1, true}, {100.00, 1, true}}, 0},
        {"first buy", {{100.00, 1, false}, {100.02, 1, true}}, 0},
        {"sell one tick down", {{100.01, 1, false}, {100.00, 1, false}}, 100.01},
        {"sell higher", {{100.00, 1, false}, {100.01, 1, false}}, 0},
        {"sells between leave the buy side alone",
         {{100.00, 1, true}, {100.04, 1, false}, {99.97, 1, false}, {100.02, 1, true}},
         100.00},
        {"the previous buy is the latest one",
         {{100.00, 1, true}, {100.03, 1, true}, {100.04, 1, true}},
         100.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto marks = marks_of(c.trades);
        const TapeMark& last = marks.back();
        EXPECT_FLOAT_EQ(last.y, row_y(c.trades.back().price));
        // A mark that is not stretched has y_from equal to y, so painters need no separate flag.
        EXPECT_FLOAT_EQ(last.y_from, c.stretched_from == 0 ? last.y : row_y(c.stretched_from));
    }
}

TEST(TapeMarks, PriceIsNotRoundedToARow) {
    const auto marks = marks_of({{100.005, 1, true}});
    // 100.005 lies halfway between the row centres 93.5 and 76.5, so y is 85.
    EXPECT_NEAR(marks[0].y, (row_y(100.00) + row_y(100.01)) / 2, 1e-3);
}

TEST(TapeMarks, NewestByTheLadderOlderOnesToTheLeft) {
    struct Case {
        const char* name;
        std::vector<double> values;
        float gap;
        std::vector<float> x;
    };
    const double e = std::exp(1.0);
    // The newest mark's right edge stays 8 px from the ladder: x = 228 - 8 - 6 = 214 for radius 6.
    // Each older centre lies the sum of both radii plus the gap further left: 6 + 18 - 4 = 20.
    // That distance may not fall below the larger radius, so gap -12 with two radii of 6 gives 6
    // rather than 0.
    const Case cases[] = {
        {"single trade", {10}, -4, {228 - 8 - 6}},
        {"overlap capped at the larger radius", {5, 5}, -12, {214 - 6, 214}},
        {"gap -4, radii 6 and 18", {1, e * e}, -4, {228 - 8 - 18 - 20, 228 - 8 - 18}},
        {"positive gap", {5, 5, 5}, 3, {214 - 30, 214 - 15, 214}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Trade> trades;
        for (double v : c.values) trades.push_back({1.0, v, false});
        const auto marks = marks_of(trades, c.gap);
        ASSERT_EQ(marks.size(), c.x.size());
        for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(marks[i].x, c.x[i], 1e-3) << i;
    }
}

TEST(TapeMarks, OnlyTheNewest600) {
    std::vector<Trade> trades;
    for (int i = 0; i < 700; ++i) trades.push_back({100.0, 1.0 + i, i % 2 == 0});
    const auto marks = marks_of(trades);
    ASSERT_EQ(marks.size(), 600u);
    // Of 700 trades the first 100 are dropped, so the oldest one kept has i = 100 and size 101,
    // and the newest has size 700.
    EXPECT_DOUBLE_EQ(marks.front().value, 100.0 * 101);
    EXPECT_DOUBLE_EQ(marks.back().value, 100.0 * 700);
    EXPECT_TRUE(marks_of({}).empty());
}

TEST(TapeLabel, ShortValueText) {
    struct Case {
        double value;
        const char* text;
    };
    // Below 10K or 10M one decimal is kept unless it is zero. 9960 rounds to 10.0 and so reads
    // "10K", the same as 10000. M is the largest unit, which is why 3e9 becomes "3000M", and a
    // negative value keeps its sign in front of the same text.
    const Case cases[] = {{999, "999"},        {0.4, "0"},     {1000, "1K"},    {1500, "1.5K"},
                          {9960, "10K"},       {12345, "12K"}, {10000, "10K"},  {2'000'000, "2M"},
                          {2'500'000, "2.5M"}, {3e9, "3000M"}, {-1500, "-1.5K"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(tape_label(c.value), c.text);
    }
}

// Builds a mark directly, so painting tests can choose positions and radii that tape_marks would
// not produce.
TapeMark mark(float x, float y, float y_from, float r, double value = 500, bool buy = true) {
    TapeMark m;
    m.x = x, m.y = y, m.y_from = y_from, m.radius = r, m.value = value, m.is_buy = buy;
    return m;
}

std::vector<PaintCommand> tape_commands(const std::vector<TapeMark>& marks) {
    std::vector<PaintCommand> out;
    PaintList paint{out};
    paint_tape(layout(), marks, colours(), paint);
    return out;
}

// The clip pair is emitted even without marks. It spans the divider to the ladder's left edge, so
// marks that reach past the pane are cut there.
TEST(PaintTape, ClippedToThePane) {
    const auto cmds = tape_commands({});
    ASSERT_GE(cmds.size(), 2u);
    EXPECT_EQ(cmds.front().kind, PaintKind::PushClip);
    EXPECT_EQ(cmds.front().x0, 100);
    EXPECT_EQ(cmds.front().y0, 0);
    EXPECT_EQ(cmds.front().x1, 228);
    EXPECT_EQ(cmds.front().y1, 170);
    EXPECT_EQ(cmds.back().kind, PaintKind::PopClip);
}

TEST(PaintTape, RoundNumberLinesAtMultiplesOfTenRows) {
    // Rows 100.05 .. 99.96: only 100.00 is a multiple of 0.10.
    const auto lines = of_kind(tape_commands({}), PaintKind::Line);
    // The test passes no marks, so there are no links and any Line command must be a round-number
    // line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].y0, row_y(100.00));
    EXPECT_FLOAT_EQ(lines[0].y1, row_y(100.00));
    EXPECT_EQ(lines[0].x0, 100);
    EXPECT_EQ(lines[0].x1, 228);
    EXPECT_EQ(lines[0].thickness, 2);
    EXPECT_EQ(lines[0].colour, ladder_rgba(121, 121, 121));
}

TEST(PaintTape, LinksOnlyBetweenTwoOrMoreMarksNearThePane) {
    struct Case {
        const char* name;
        std::vector<TapeMark> marks;
        std::size_t links;
    };
    // A link depends on the x of its newer mark, which may lie up to 40 px left of the divider at
    // 100. In the last case the link ending at 59 is dropped and the one ending at 60 is drawn,
    // although its older end is further out.
    const Case cases[] = {
        {"one mark", {mark(200, 30, 30, 6)}, 0},
        {"two marks", {mark(180, 30, 30, 6), mark(200, 50, 40, 6)}, 1},
        {"newer mark far left", {mark(40, 30, 30, 6), mark(59, 50, 50, 6), mark(60, 50, 50, 6)}, 1},
    };
    // Round-number lines are Line commands too, so the faded text colour is what tells links apart
    // from them.
    const std::uint32_t link_colour = fade_colour(colours().text, 0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PaintCommand> links;
        for (const PaintCommand& p : of_kind(tape_commands(c.marks), PaintKind::Line))
            if (p.colour == link_colour) links.push_back(p);
        ASSERT_EQ(links.size(), c.links);
        if (c.links == 0) continue;
        // From the older mark's centre to where the newer one stretches from.
        const TapeMark& older = c.marks[c.marks.size() - 2];
        const TapeMark& newer = c.marks.back();
        EXPECT_EQ(links.back().x0, older.x);
        EXPECT_EQ(links.back().y0, older.y);
        EXPECT_EQ(links.back().x1, newer.x);
        EXPECT_EQ(links.back().y1, newer.y_from);
        EXPECT_EQ(links.back().thickness, 1);
    }
}

// The margins are wider than the clip, so a mark just outside still gets commands although its
// visible part may be nothing. Shape and label are skipped together.
TEST(PaintTape, MarksOutsideTheMarginsAreSkipped) {
    struct Case {
        const char* name;
        TapeMark m;
        bool painted;
    };
    // The vertical limits apply to the mark's edges, not its centre: at y 216 with radius 6 the
    // top edge is 210, exactly 40 below the bottom at 170. A stretched mark counts with its whole
    // extent, so y 300 passes because its other end at 200 has its edge at 194. The left limit
    // applies to the centre, 100 - 30 = 70.
    const Case cases[] = {
        {"inside", mark(150, 80, 80, 6), true},
        {"30 px left of the divider", mark(70, 80, 80, 6), true},
        {"more than 30 px left", mark(69.9f, 80, 80, 6), false},
        {"top edge 40 px below the bottom", mark(150, 216, 216, 6), true},
        {"more than 40 px below", mark(150, 216.1f, 216.1f, 6), false},
        {"stretched back up into view", mark(150, 300, 200, 6), true},
        {"bottom edge 40 px above the top", mark(150, -46, -46, 6), true},
        {"more than 40 px above", mark(150, -46.1f, -46.1f, 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cmds = tape_commands({c.m});
        const std::size_t shapes =
            of_kind(cmds, PaintKind::FillCircle).size() + of_kind(cmds, PaintKind::FillConvex).size();
        EXPECT_EQ(shapes, c.painted ? 1u : 0u);
        EXPECT_EQ(of_kind(cmds, PaintKind::Text).size(), c.painted ? 1u : 0u);
    }
}

TEST(PaintTape, CircleOrStretchedOutline) {
    struct Case {
        const char* name;
        TapeMark m;
        bool circle;
    };
    // A difference of less than one pixel between y and y_from is drawn as a plain circle halfway
    // between them; from one pixel on it becomes an outline.
    const Case cases[] = {
        {"plain", mark(150, 80, 80, 6), true},
        {"under a pixel apart", mark(150, 80, 80.9f, 6), true},
        {"one pixel apart", mark(150, 80, 81, 6), false},
        {"one row down", mark(150, 80, 97, 10, 500, false), false},
        {"long", mark(150, 20, 140, 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cmds = tape_commands({c.m});
        const float mid = (c.m.y + c.m.y_from) / 2;
        const std::uint32_t colour = c.m.is_buy ? colours().buys : colours().sells;
        if (c.circle) {
            const auto circles = of_kind(cmds, PaintKind::FillCircle);
            ASSERT_EQ(circles.size(), 1u);
            EXPECT_EQ(circles[0].x0, c.m.x);
            EXPECT_FLOAT_EQ(circles[0].y0, mid);
            EXPECT_EQ(circles[0].radius, c.m.radius);
            EXPECT_EQ(circles[0].colour, colour);
            continue;
        }
        const auto outlines = of_kind(cmds, PaintKind::FillConvex);
        ASSERT_EQ(outlines.size(), 1u);
        // The 48 points start at the top tip, run down the right side to the bottom tip at 24, and
        // come back up the left side. Index 12 is the widest point on the right and 36 its mirror
        // image.
        const auto& pts = outlines[0].points;
        ASSERT_EQ(pts.size(), 48u);
        EXPECT_EQ(outlines[0].colour, colour);
        const float r = c.m.radius;
        // Half the height is half the distance between the two ends plus one radius, so the tips
        // lie a full radius beyond them.
        const float h = std::fabs(c.m.y - c.m.y_from) / 2 + r;
        // The tips, the widest point, and every point within the mark's box, right side then left.
        EXPECT_NEAR(pts[0].x, c.m.x, 1e-4);
        EXPECT_NEAR(pts[0].y, mid - h, 1e-4);
        EXPECT_NEAR(pts[24].x, c.m.x, 1e-4);
        EXPECT_NEAR(pts[24].y, mid + h, 1e-4);
        EXPECT_NEAR(pts[12].x, c.m.x + r, 1e-4);
        EXPECT_NEAR(pts[36].x, c.m.x - r, 1e-4);
        EXPECT_NEAR(pts[36].y, pts[12].y, 1e-4);
        for (std::size_t i = 1; i < 24; ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(pts[i].x, c.m.x);
            EXPECT_LT(pts[24 + i].x, c.m.x);
            EXPECT_GT(pts[i].y, pts[i - 1].y);
        }
        // The exponent runs from 0.5 (elliptic ends) to 1 (pointed) as the mark gets longer.
        const double k = std::min((h / r - 1.0) * 0.5, 1.0);
        // Point 6 is a quarter of the way down, so t = -0.5 and 1 - t² = 0.75. In the long case h
        // = 66 and r = 6 cap k at 1, the exponent becomes 1 and the offset is 0.75 × 6 = 4.5 px.
        const double t = 2.0 * 6 / 24 - 1;
        EXPECT_NEAR(pts[6].x, c.m.x + std::pow(1 - t * t, 0.5 * k + 0.5) * r, 1e-4);
    }
}

TEST(PaintTape, LabelSizeFitsTheMark) {
    struct Case {
        double value;
        float r;
        float size;
    };
    // The size is the smaller of 0.9 r and 1.75 r / (0.56 × characters), but at least 5. "500" at
    // radius 6 allows 6.25 by width, so 5.4 wins. "1.5K" at radius 10 gives 7.81 against 9. "1.5M"
    // at radius 6 would get 4.69 and is raised to 5.
    const Case cases[] = {
        {500, 6, 5.4f},                        // "500": 0.9 r
        {1500, 10, 1.75f * 10 / (0.56f * 4)},  // "1.5K": narrower than 0.9 r
        {1'500'000, 6, 5},                     // "1.5M" in a small mark: at least 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto texts = of_kind(tape_commands({mark(150, 80, 100, c.r, c.value)}), PaintKind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, tape_label(c.value));
        EXPECT_NEAR(texts[0].font_size, c.size, 1e-4);
        EXPECT_EQ(texts[0].colour, kLadderWhite);
        EXPECT_EQ(texts[0].anchor, TextAnchor::Centre);
        EXPECT_EQ(texts[0].x0, 150);
        // The label sits at the middle of the stretched mark, halfway between 80 and 100.
        EXPECT_EQ(texts[0].y0, 90);
    }
}

TEST(PaintTape, MarkThenItsLabelOldestFirstAfterLinesAndLinks) {
    const auto cmds = tape_commands({mark(180, 30, 30, 6, 100), mark(200, 50, 50, 6, 200)});
    std::vector<PaintKind> kinds;
    for (const PaintCommand& c : cmds) kinds.push_back(c.kind);
    // The first Line is the round-number line at 100.00, the second the link. Each label follows
    // its own shape directly, so a newer mark that overlaps an older one also covers the older
    // label.
    const std::vector<PaintKind> expected = {PaintKind::PushClip,   PaintKind::Line,   PaintKind::Line,
                                             PaintKind::FillCircle, PaintKind::Text,   PaintKind::FillCircle,
                                             PaintKind::Text,       PaintKind::PopClip};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(cmds[4].text, "100");
    EXPECT_EQ(cmds[6].text, "200");
}

// The cluster pane runs from the body's left edge to the divider, so moving the divider sets its
// width.
PaneLayout cluster_layout(float pane_width) {
    PaneLayout l = layout();
    l.divider_x = l.body.x0 + pane_width;
    return l;
}

TEST(ClusterColumns, ColumnCountFromThePaneWidth) {
    struct Case {
        float pane;
        float cluster_width;
        std::size_t count;
        float width;
    };
    // The count is the pane width divided by the wanted width, rounded down, but at least 1 once
    // the pane has 30 px. The columns then share the whole pane: 179 / 90 gives one column of 179.
    // A wanted width of 0 counts as 1 px, hence 90 columns in a pane of 90.
    const Case cases[] = {
        {29.9f, 90, 0, 0}, {30, 90, 1, 30},  {100, 160, 1, 100}, {179, 90, 1, 179},
        {180, 90, 2, 90},  {200, 50, 4, 50}, {90, 0, 90, 1},     {10, 90, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pane << " / " << c.cluster_width);
        LadderViewSettings s;
        s.cluster_width_px = c.cluster_width;
        const PaneLayout l = cluster_layout(c.pane);
        const auto cols = cluster_columns(ClusterMap{}, l, s, 1.0);
        ASSERT_EQ(cols.size(), c.count);
        for (std::size_t j = 0; j < cols.size(); ++j) {
            SCOPED_TRACE(j);
            EXPECT_FLOAT_EQ(cols[j].width, c.width);
            // The newest next to the divider.
            EXPECT_NEAR(cols[j].x0, l.divider_x - static_cast<float>(j + 1) * c.width, 1e-3);
        }
    }
}

TEST(ClusterColumns, IntervalsCountBackFromTheLatestMinute) {
    struct Case {
        std::uint64_t minutes;
        std::int64_t latest;
        std::vector<std::int64_t> starts;
    };
    const std::int64_t m = 60'000;
    // The newest start is the latest minute rounded down to a whole interval: 37 with 5-minute
    // intervals gives 35, then 30 and 25. The pane of 150 at 50 px per column yields the three
    // starts.
    const Case cases[] = {
        {5, 37 * m, {35 * m, 30 * m, 25 * m}},
        {0, 37 * m, {37 * m, 36 * m, 35 * m}},  // 0 counts as 1
        {1, 37 * m, {37 * m, 36 * m, 35 * m}},
        {60, 10 * 60 * m + 37 * m, {10 * 60 * m, 9 * 60 * m, 8 * 60 * m}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        ClusterMap map;
        map.add(c.latest, price_key(100), 1, true);
        LadderViewSettings s;
        s.cluster_minutes = c.minutes;
        s.cluster_width_px = 50;
        const auto cols = cluster_columns(map, cluster_layout(150), s, 1.0);
        ASSERT_EQ(cols.size(), 3u);
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(cols[j].start_ms, c.starts[j]) << j;
    }
    EXPECT_EQ(cluster_interval_ms(0), 60'000);
    EXPECT_EQ(cluster_interval_ms(15), 15 * 60'000);
}

TEST(ClusterColumns, TimesAtTheEndsOfTheRangeStayInTheirInterval) {
    // The minutes a feed's extreme trade times fall into.
    const std::int64_t m = 60'000;
    // Division truncates toward zero, so both products are whole minutes that still fit in 64
    // bits.
    const std::int64_t lowest_minute = std::numeric_limits<std::int64_t>::min() / m * m;
    const std::int64_t highest_minute = std::numeric_limits<std::int64_t>::max() / m * m;
    for (const std::int64_t minute : {lowest_minute, highest_minute}) {
        SCOPED_TRACE(minute);
        ClusterMap map;
        map.add(minute, price_key(100.00), 2, true);
        LadderViewSettings s;
        s.cluster_minutes = 5;
        s.cluster_width_px = 50;
        const auto cols = cluster_columns(map, cluster_layout(100), s, 1.0);
        ASSERT_EQ(cols.size(), 2u);
        EXPECT_LE(cols[0].start_ms, minute);
        EXPECT_NEAR(cols[0].volume, 200, 1e-9);
        ASSERT_EQ(cols[0].rows.size(), 1u);
        // Not strictly less: for the lowest minute both starts are held at the smallest 64-bit
        // value.
        EXPECT_LE(cols[1].start_ms, cols[0].start_ms);
        EXPECT_EQ(cols[1].volume, 0);
    }
    // Interval numbers may be negative and count from 0, so -3 starts at -15 minutes. The two
    // checks after this one use intervals whose true start would lie outside the 64-bit range; the
    // result must stop at the limit instead of overflowing.
    EXPECT_EQ(cluster_interval_start(-3, 5 * m), -15 * m);
    EXPECT_EQ(cluster_interval_start(cluster_interval_number(lowest_minute, 5 * m), 5 * m),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(cluster_interval_start(cluster_interval_number(highest_minute, 5 * m) + 1, 5 * m),
              std::numeric_limits<std::int64_t>::max());
}

TEST(ClusterColumns, RowsBucketedToTheStepInUsd) {
    const std::int64_t m = 60'000;
    ClusterMap map;
    // Interval [0, 5 min): two prices of the 100.00 row, one of 99.99, one below the rows.
    map.add(1 * m, price_key(100.00), 2, true);
    map.add(2 * m, price_key(100.004), 1, false);
    map.add(4 * m, price_key(99.99), 3, false);
    map.add(3 * m, price_key(90.00), 10, true);  // not visible, still in the totals
    // Outside the interval.
    map.add(5 * m, price_key(100.00), 7, true);
    LadderViewSettings s;
    s.cluster_minutes = 5;
    s.cluster_width_px = 50;
    // Column 0 is the newest, so the interval [0, 5 min) is found at index 1.
    const auto cols = cluster_columns(map, cluster_layout(100), s, 0.5);
    ASSERT_EQ(cols.size(), 2u);
    const ClusterColumn& older = cols[1];
    EXPECT_EQ(older.start_ms, 0);
    // Only visible prices get a row, highest first; 90.00 has none but still counts in the totals
    // below.
    ASSERT_EQ(older.rows.size(), 2u);
    // Each price's own key times the contract size.
    EXPECT_EQ(older.rows[0].key, price_key(100.00));
    EXPECT_NEAR(older.rows[0].buy, 2 * 100.00 * 0.5, 1e-9);
    EXPECT_NEAR(older.rows[0].sell, 1 * 100.004 * 0.5, 1e-9);
    EXPECT_EQ(older.rows[1].key, price_key(99.99));
    EXPECT_NEAR(older.rows[1].sell, 3 * 99.99 * 0.5, 1e-9);
    // With these numbers buys are 550 and sells 199.987, so the volume is 749.987 and the delta
    // 350.013. The 900 half-contracts' worth at 90.00 would be missing if totals were summed from
    // the visible rows.
    const double buys = (2 * 100.00 + 10 * 90.00) * 0.5;
    const double sells = (100.004 + 3 * 99.99) * 0.5;
    EXPECT_NEAR(older.volume, buys + sells, 1e-9);
    EXPECT_NEAR(older.delta, buys - sells, 1e-9);
    const ClusterColumn& newest = cols[0];
    EXPECT_EQ(newest.start_ms, 5 * m);
    ASSERT_EQ(newest.rows.size(), 1u);
    EXPECT_NEAR(newest.rows[0].buy, 7 * 100.0 * 0.5, 1e-9);
}

TEST(ClusterTimeLabel, LocalHoursAndMinutesOfTheStart) {
    struct Case {
        std::int64_t start_ms;
        std::int64_t offset;
        const char* text;
    };
    const std::int64_t h = 3'600'000;
    // The offset is in whole hours and the result wraps around the day in both directions: 23:00
    // plus 2 hours is 01:00, and half an hour before time 0 is 23:30, not a negative time.
    const Case cases[] = {
        {0, 0, "00:00"},
        {0, 3, "03:00"},
        {10 * h + 35 * 60'000, 0, "10:35"},
        {23 * h, 2, "01:00"},
        {0, -5, "19:00"},
        {-30 * 60'000, 0, "23:30"},
        {1'700'000'000'000, 0, "22:13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cluster_time_label(c.start_ms, c.offset), c.text);
    }
}

std::vector<PaintCommand> cluster_commands(const std::vector<ClusterColumn>& cols, std::int64_t offset = 0) {
    std::vector<PaintCommand> out;
    PaintList paint{out};
    paint_clusters(cluster_layout(100), cols, colours(), offset, paint);
    return out;
}

// The interval length is left at its default, which the older start of -5 minutes relies on.
TEST(PaintClusters, EmptyMapShowsSeparatorsAndZeroBands) {
    LadderViewSettings s;
    s.cluster_width_px = 50;
    const auto cols = cluster_columns(ClusterMap{}, cluster_layout(100), s, 1.0);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0].start_ms, 0);
    EXPECT_EQ(cols[1].start_ms, -5 * 60'000);
    const auto cmds = cluster_commands(cols, 3);
    // One clip pair plus seven commands per column: a separator, then a fill and a text for each
    // of the three bands. The fixed indices below depend on this count and on the columns having
    // no rows.
    ASSERT_EQ(cmds.size(), 2 + 2 * 7u);
    EXPECT_EQ(cmds.front().kind, PaintKind::PushClip);
    EXPECT_EQ(cmds.front().x0, 0);
    EXPECT_EQ(cmds.front().x1, 100);
    EXPECT_EQ(cmds.front().y1, 170);
    EXPECT_EQ(cmds.back().kind, PaintKind::PopClip);

    const LadderColours c = colours();
    // The newest column: separator at its left edge, then volume, delta and time bands.
    const PaintCommand* col = &cmds[1];
    EXPECT_EQ(col[0].kind, PaintKind::Line);
    EXPECT_EQ(col[0].x0, 50);
    EXPECT_EQ(col[0].y0, 0);
    EXPECT_EQ(col[0].y1, 170);
    EXPECT_EQ(col[0].colour, fade_colour(c.grid, 0.5));
    struct Band {
        float top;
        std::uint32_t fill;
        const char* text;
        std::uint32_t text_colour;
    };
    // The three bands fill the bottom three rows of 17 px: 170 - 51 = 119, then 136 and 153. Each
    // fill is 16 px high, which leaves a 1 px gap. A delta of exactly zero takes the buy colour.
    const Band bands[] = {{119, c.volume, "0.0", c.bg},
                          {136, c.cluster_buy, "0.0", c.text},
                          {153, c.header, "03:00", c.dimmed_text}};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const PaintCommand& fill = col[1 + 2 * b];
        const PaintCommand& text = col[2 + 2 * b];
        EXPECT_EQ(fill.kind, PaintKind::FillRect);
        EXPECT_EQ(fill.x0, 51);
        EXPECT_EQ(fill.x1, 100);
        EXPECT_EQ(fill.y0, bands[b].top);
        EXPECT_EQ(fill.y1, bands[b].top + 16);
        EXPECT_EQ(fill.colour, bands[b].fill);
        EXPECT_EQ(text.text, bands[b].text);
        EXPECT_EQ(text.colour, bands[b].text_colour);
        EXPECT_EQ(text.font_size, 11);
        EXPECT_EQ(text.x0, 54);
        EXPECT_EQ(text.y0, bands[b].top + 8);
    }
    EXPECT_EQ(cmds[8].x0, 0);  // the older column's separator
    // The older column starts at index 8, so its time text is at 8 + 6 = 14. Its start of -5
    // minutes plus 3 hours reads 02:55.
    EXPECT_EQ(cmds[14].text, "02:55");
}

// With no columns even the clip pair is left out, unlike paint_tape without marks.
TEST(PaintClusters, NoColumnsNoCommands) { EXPECT_TRUE(cluster_commands({}).empty()); }

TEST(PaintClusters, BarsScaledToTheLargestRow) {
    ClusterColumn col;
    col.x0 = 0;
    col.width = 100;
    col.delta = -1;
    const PaneLayout l = layout();
    const std::int64_t step = l.step;
    // Each row is its key, buys and sells. The full bar is the column width less 2 px, 98, and
    // shrinks by the row's total over the largest: 100 / 400 × 98 = 24.5. The tiny row would get
    // 0.245 px and is raised to 2. A row whose centre is below the first band's top at 119 gets no
    // bar.
    col.rows = {
        {l.top_key, 300, 100},             // the largest: full width
        {l.top_key - step, 10, 90},        // a quarter, sells ahead
        {l.top_key - 2 * step, 0.5, 0.5},  // tiny: 2 px
        {l.top_key - 6 * step, 60, 40},    // centre 110.5: above the bands
        {l.top_key - 7 * step, 60, 40},    // centre 127.5: under the bands, no bar
    };
    const auto cmds = cluster_commands({col});
    const LadderColours c = colours();
    struct Case {
        int row;
        float width;
        std::uint32_t colour;
        const char* text;
    };
    const Case cases[] = {{0, 98, c.cluster_buy, "400"},
                          {1, 24.5f, c.cluster_sell, "100"},
                          {2, 2, c.cluster_buy, "1.0"},
                          {6, 24.5f, c.cluster_buy, "100"}};
    const auto fills = of_kind(cmds, PaintKind::FillRect);
    const auto texts = of_kind(cmds, PaintKind::Text);
    // Four bars plus the volume, delta and time bands. Bars come first, so fills and texts share
    // the same index.
    ASSERT_EQ(fills.size(), 4u + 3);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].row);
        const float y0 = static_cast<float>(cases[i].row) * kLadderRowHeight;
        EXPECT_EQ(fills[i].x0, 1);
        EXPECT_FLOAT_EQ(fills[i].x1 - fills[i].x0, cases[i].width);
        EXPECT_FLOAT_EQ(fills[i].y0, y0 + 1);
        EXPECT_FLOAT_EQ(fills[i].y1, y0 + 16);
        EXPECT_EQ(fills[i].colour, cases[i].colour);
        EXPECT_EQ(texts[i].text, cases[i].text);
        EXPECT_EQ(texts[i].x0, 3);
        EXPECT_FLOAT_EQ(texts[i].y0, y0 + 8.5f);
        EXPECT_EQ(texts[i].colour, c.text);
        EXPECT_EQ(texts[i].font_size, 11);
    }
    // Index 4 is the volume band and 5 the delta band. The delta comes from the column's own
    // field, set to -1 above, and is not recomputed from the rows, whose buys exceed their sells.
    EXPECT_EQ(fills[5].colour, c.cluster_sell);  // negative delta
    EXPECT_EQ(texts[5].text, "-1.0");
}

}  // namespace
}  // namespace dudovevo
