/*
 * Checks the geometry of columns standing side by side: weights become edges, a divider drag
 * changes the weights, and a pointer position is mapped back to a column. Edges are derived from
 * the weights, so they must be computed again after a drag. The last test follows the price
 * direction that a column keeps between calls.
 */
#include "ladder/columns_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dudovevo {
namespace {

std::vector<LadderColumn> columns_of(std::vector<float> weights) {
    std::vector<LadderColumn> out(weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i) out[i].width_weight = weights[i];
    return out;
}

// There is one width fewer than edges. Writing i + 1 on the left avoids size() - 1, which would
// wrap round for an empty vector.
std::vector<float> widths(const std::vector<float>& edges) {
    std::vector<float> out;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) out.push_back(edges[i + 1] - edges[i]);
    return out;
}

TEST(ColumnsLayout, EdgesFollowTheWeights) {
    struct Case {
        std::vector<float> weights;
        float x0, x1;
        std::vector<float> widths;
    };
    // A column gets its weight's share of the span: 3 of 4 over 1000 is 750. With the floor of
    // 0.05, the third case gives 0.05 / 1.05 * 1050 = 50.
    const Case cases[] = {
        {{1, 1}, 0, 1000, {500, 500}},
        {{3, 1}, 100, 1100, {750, 250}},
        {{0, 1}, 0, 1050, {50, 1000}},  // a weight of 0 counts as 0.05
        {{1}, 220, 1100, {880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weights.size());
        const auto columns = columns_of(c.weights);
        const auto edges = column_edges(columns, c.x0, c.x1);
        ASSERT_EQ(edges.size(), c.weights.size() + 1);
        EXPECT_EQ(edges.front(), c.x0);
        EXPECT_EQ(edges.back(), c.x1);  // exactly, whatever the rounding
        const auto got = widths(edges);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.widths[i], 1e-3) << i;
    }
    // Without columns only the left edge remains.
    EXPECT_EQ(column_edges({}, 0, 100), std::vector<float>{0});
}

TEST(ColumnsLayout, LastEdgeSnapsToTheRightSide) {
    const auto columns = columns_of({1, 1, 1});
    // Compared for exact equality, which a sum of rounded widths could miss with bounds like
    // these.
    EXPECT_EQ(column_edges(columns, 0.1f, 1000.3f).back(), 1000.3f);
}

TEST(ColumnsLayout, DividerDragKeepsBothColumnsWideEnough) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        float area;
        std::size_t boundary;
        float dx;
        std::vector<float> widths;  // after the drag
    };
    // Boundary i lies between columns i and i + 1, and only those two change. Each must keep 160:
    // from 400 and 400, a drag of 500 moves just 240. A pair narrower than 320 stays as it is, and
    // so does a boundary with no column on its right.
    const Case cases[] = {
        {"free move", {1, 1}, 800, 0, 100, {500, 300}},
        {"stops at 160 on the right", {1, 1}, 800, 0, 500, {640, 160}},
        {"stops at 160 on the left", {1, 1}, 800, 0, -500, {160, 640}},
        {"too narrow together", {1, 1}, 300, 0, 50, {150, 150}},
        {"exactly 320 together", {1, 1}, 320, 0, 50, {160, 160}},
        {"second boundary of three", {1, 1, 1}, 900, 1, -40, {300, 260, 340}},
        {"boundary past the end", {1, 1}, 800, 1, 50, {400, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto columns = columns_of(c.weights);
        const auto edges = column_edges(columns, 0, c.area);
        drag_column_divider(columns, edges, c.boundary, c.dx);
        // The drag shows only in the weights, so the edges are worked out afresh from them.
        const auto got = widths(column_edges(columns, 0, c.area));
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.widths[i], 1e-2) << i;
    }
}

TEST(ColumnsLayout, PointerPicksTheColumnUnderIt) {
    const std::vector<float> edges{0, 100, 200, 300};
    // The clip ends at x = 250, inside the last column, and reaches below the columns, which end
    // at y = 400. A hit must lie within both.
    const LadderRect clip{0, 0, 250, 500};
    struct Case {
        std::optional<float> x, y;
        std::optional<std::size_t> column;
    };
    const Case cases[] = {
        {250.0f - 1, 50, 2},
        {50, 50, 0},
        {100, 50, 1},  // an edge belongs to the right column
        {260, 50, std::nullopt},
        {50, 450, std::nullopt},  // clipped away, below the columns
        {std::nullopt, 50, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x.value_or(-1));
        EXPECT_EQ(column_under_pointer(edges, 0, 400, clip, c.x, c.y), c.column);
    }
}

TEST(ColumnsLayout, LastPriceDirection) {
    LadderColumn column;
    // The calls below build on each other, since each compares with the price the one before it
    // stored.
    column.last_price_up = false;
    note_last_price(column, 100.0);  // a first price keeps the direction
    EXPECT_FALSE(column.last_price_up);
    note_last_price(column, 101.0);
    EXPECT_TRUE(column.last_price_up);
    note_last_price(column, 100.5);
    EXPECT_FALSE(column.last_price_up);
    note_last_price(column, 100.5);  // unchanged: unchanged direction
    EXPECT_FALSE(column.last_price_up);
    // A missing price leaves the stored one in place for the next comparison.
    note_last_price(column, std::nullopt);
    EXPECT_EQ(column.last_price, 100.5);
}

}  // namespace
}  // namespace dudovevo
