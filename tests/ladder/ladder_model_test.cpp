/*
 * Checks how ladder_frame turns a column, an order book, own orders, positions and pointer input
 * into rows, paint commands and click results, and how number formatting and colour arithmetic
 * behave. The LadderModel tests fill a Fixture, call run() and inspect both the returned
 * LadderFrame and the LadderColumn, which keeps scroll position, widths and leverage from one
 * frame to the next. A test that aims at a particular row runs one frame to learn the layout, sets
 * the pointer from it and runs a second. Painting is judged by picking commands out of the frame
 * by row, colour or font size, so the palette and text widths are artificial and predictable.
 */
#include "ladder/ladder_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ladder/ladder_format.hpp"

namespace dudovevo {
namespace {

// Shared by the column and its own orders and positions. An order carrying another id, such as
// kConn + 1, must not show up in the column.
constexpr std::uint32_t kConn = 7;

// Gives the roles different values so that a command's colour tells which role painted it. Two
// roles with the same colour would let find_fill match the wrong rectangle. Profit and loss use a
// strong 200 because the position band is looked up in faded form: 200 at 0.9 and at 0.4 gives 180
// and 80, which stay far apart.
LadderColours test_colours() {
    LadderColours c;
    c.bg = ladder_rgba(1, 0, 0);
    c.bg2 = ladder_rgba(2, 0, 0);
    c.text = ladder_rgba(3, 0, 0);
    c.dimmed_text = ladder_rgba(4, 0, 0);
    c.buys = ladder_rgba(5, 0, 0);
    c.sells = ladder_rgba(6, 0, 0);
    c.best_ask = ladder_rgba(7, 0, 0);
    c.best_bid = ladder_rgba(8, 0, 0);
    c.asks = ladder_rgba(9, 0, 0);
    c.bids = ladder_rgba(10, 0, 0);
    c.volume = ladder_rgba(11, 0, 0);
    c.big_volume = ladder_rgba(12, 0, 0);
    c.profit = ladder_rgba(0, 200, 0);
    c.loss = ladder_rgba(200, 0, 0);
    c.grid = ladder_rgba(13, 0, 0);
    c.header = ladder_rgba(14, 0, 0);
    c.cluster_buy = ladder_rgba(15, 0, 0);
    c.cluster_sell = ladder_rgba(16, 0, 0);
    return c;
}

// A fixed-width font: 6 px per byte whatever the size.
float fake_measure(std::string_view text, float) { return 6.0f * static_cast<float>(text.size()); }

// Holds everything one frame needs. Prices are integer keys, the price times 1e8, so a step of 100
// means 0.000001 per row and 100'000'000 means 1.0. The default height of 170 px gives ten rows of
// 17 px; tests that look further from the best prices pass 400, which gives 23.
struct Fixture {
    LadderColumn column;
    BookState book;
    std::vector<OrderRow> orders;
    std::vector<PositionRow> positions;
    LadderFrameInput in;

    explicit Fixture(std::int64_t step = 100, float height = 170) {
        column.symbol = "BTCUSDT";
        column.connection_id = kConn;
        column.row_step_key = step;
        column.price_decimals = 2;
        in.body = {0, 0, 400, height};
        in.clip = {-1000, -1000, 10000, 10000};
        in.connection_enabled = true;
        in.colours = test_colours();
        in.measure = fake_measure;
    }

    // Hands the book, orders and positions over again before each frame, so edits made between two
    // runs take effect. The column and the pointer are not reset: scrolling and widths carry over,
    // and a click or wheel event left in `in.pointer` is delivered again on the next run.
    LadderFrame run() {
        in.book = &book;
        in.orders = orders;
        in.positions = positions;
        return ladder_frame(column, in);
    }

    // Places the pointer over the price cell of the row with `key`, using this frame's layout.
    void point_at_row(const LadderFrame& f, std::int64_t key) {
        // The frame passed in must come from an earlier run whose layout still holds for the next
        // one. The offsets land 2 px inside the price cell and about halfway down the 17 px row.
        // The pointer takes effect when run() is called again.
        for (const LadderRow& r : f.rows) {
            if (r.key == key) {
                in.pointer.x = f.geometry.ladder_left + f.geometry.volume_width + 2;
                in.pointer.y = r.y0 + 8;
                return;
            }
        }
        // Non-fatal: the test goes on with the pointer where it was, so checks after this one may
        // fail as well.
        ADD_FAILURE() << "no row " << key;
    }
};

// Returns null for a key outside the visible rows, so callers assert on it first. The pointer
// refers into the frame's own vector and is valid while that frame lives.
const LadderRow* find_row(const LadderFrame& f, std::int64_t key) {
    for (const LadderRow& r : f.rows)
        if (r.key == key) return &r;
    return nullptr;
}

// Commands lying within the row's 17 px.
std::vector<PaintCommand> row_commands(const LadderFrame& f, const LadderRow& row) {
    // A command must both start and end inside the row. The second condition drops tall shapes,
    // such as a pane background, that merely begin at the top row's y0. The result holds copies,
    // so pointers found in it depend on this vector and not on the frame.
    std::vector<PaintCommand> out;
    for (const PaintCommand& p : f.paint)
        if (p.y0 >= row.y0 && p.y0 < row.y0 + kLadderRowHeight && p.y1 <= row.y0 + kLadderRowHeight)
            out.push_back(p);
    return out;
}

// Takes the first match in paint order, the one lying lowest when several fills share a colour.
// Keep the vector alive while using the result; passing a temporary would leave the pointer
// dangling.
const PaintCommand* find_fill(const std::vector<PaintCommand>& cmds, std::uint32_t colour) {
    for (const PaintCommand& p : cmds)
        if (p.kind == PaintKind::FillRect && p.colour == colour) return &p;
    return nullptr;
}

// Takes the last match on purpose: the ladder is painted after the tape and the clusters, so when
// those panes have text of the same size in the row, the ladder's text wins. Comparing floats with
// == works because the sizes are set constants, such as 12 or 12.5, and not computed.
const PaintCommand* find_text(const std::vector<PaintCommand>& cmds, float size) {
    const PaintCommand* last = nullptr;
    for (const PaintCommand& p : cmds)
        if (p.kind == PaintKind::Text && p.font_size == size) last = &p;
    return last;
}

// The count is the height divided by 17, rounded down, but at least six. 118.9 / 17 is 6.99 and
// gives 6, while 119 gives exactly 7. Since `bottom` is rows times 17, it can lie below a small
// body: a height of 50 still yields 102.
TEST(LadderModel, RowCountFromHeight) {
    struct Case {
        float height;
        int rows;
    };
    const Case cases[] = {{50, 6},  {0, 6},    {102, 6},     {118.9f, 6},
                          {119, 7}, {170, 10}, {186.9f, 10}, {600, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Fixture fx(100, c.height);
        fx.book.bids.set(10000, 1);
        fx.book.asks.set(10100, 1);
        const LadderFrame f = fx.run();
        EXPECT_EQ(f.geometry.rows, c.rows);
        EXPECT_EQ(f.rows.size(), static_cast<std::size_t>(c.rows));
        EXPECT_FLOAT_EQ(f.geometry.bottom, c.rows * kLadderRowHeight);
    }
}

// Levels round away from the spread. With a step of 100, bid 12345 goes down to 12300 and joins
// the level there (2 + 1 = 3), while 12299 drops to 12200. Ask 12401 goes up to 12500 (3 + 5 = 8).
// Rounding both sides the same way could put bids and asks into one row.
TEST(LadderModel, BucketsBidsDownAndAsksUp) {
    Fixture fx(100, 400);
    fx.book.bids.set(12345, 2);
    fx.book.bids.set(12300, 1);  // same row as 12345
    fx.book.bids.set(12299, 4);  // the row below
    fx.book.asks.set(12401, 3);
    fx.book.asks.set(12500, 5);  // same row as 12401
    // Both orders have the same price, key 12345, yet land in different rows: the buy rounds down
    // to 12300 and the sell up to 12400, as levels of their side would.
    fx.orders = {{"1", "BTCUSDT", "BUY", "0.5", 12345e-8, kConn},
                 {"2", "BTCUSDT", "SELL", "0.25", 12345e-8, kConn}};
    const LadderFrame f = fx.run();
    EXPECT_EQ(f.geometry.bid_row, 12300);
    EXPECT_EQ(f.geometry.ask_row, 12500);
    struct Case {
        std::int64_t key;
        double size;
        bool has_orders;
    };
    // Row 12400 lies inside the spread and has no level, so its size is 0, but it still has to
    // carry the sell order.
    const Case cases[] = {{12500, 8, false}, {12400, 0, true}, {12300, 3, true}, {12200, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const LadderRow* r = find_row(f, c.key);
        ASSERT_NE(r, nullptr);
        EXPECT_DOUBLE_EQ(r->size_sum, c.size);
        EXPECT_EQ(r->has_orders, c.has_orders);
    }
    EXPECT_TRUE(find_row(f, 12300)->orders_buy);
    EXPECT_FALSE(find_row(f, 12400)->orders_buy);
}

// The tightest spread the ladder can show: no empty row may be put between the best ask and the
// best bid, and their tops differ by exactly one row height.
TEST(LadderModel, AdjacentBestRowsAtOneStepSpread) {
    Fixture fx(1);
    fx.book.bids.set(100, 1);
    fx.book.asks.set(101, 1);
    const LadderFrame f = fx.run();
    EXPECT_EQ(f.geometry.ask_row, 101);
    EXPECT_EQ(f.geometry.bid_row, 100);
    const LadderRow* ask = find_row(f, 101);
    const LadderRow* bid = find_row(f, 100);
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(bid, nullptr);
    EXPECT_FLOAT_EQ(bid->y0 - ask->y0, kLadderRowHeight);
}

TEST(LadderModel, VolumesInUsdOrCoins) {
    struct Case {
        bool usd;
        double display;
    };
    // The level holds 2 contracts of 0.5 coins at 200. That is 2 * 200 * 0.5 = 200 in USD mode and
    // 2 * 0.5 = 1 in coin mode.
    const Case cases[] = {{true, 2 * 200.0 * 0.5}, {false, 2 * 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usd);
        Fixture fx(100'000'000);  // 1.0 per row
        InstrumentInfo instrument;
        instrument.contract_size = 0.5;
        instrument.max_leverage = 20;
        fx.in.instrument = &instrument;
        fx.in.settings.volumes_in_usd = c.usd;
        fx.book.bids.set(price_key(200), 2);
        fx.book.asks.set(price_key(201), 1);
        const LadderFrame f = fx.run();
        const LadderRow* r = find_row(f, price_key(200));
        ASSERT_NE(r, nullptr);
        EXPECT_DOUBLE_EQ(r->display_volume, c.display);
        // The notional must not follow the display setting, since the bar and density thresholds
        // are compared with it.
        EXPECT_DOUBLE_EQ(r->notional, 200.0);  // always USD
    }
}

// A ladder that follows the price leaves its window alone for moves of up to two rows, so small
// changes do not make it jump. Beyond that it centres again: with the bid at 1030 the new top is
// 1030 + 5 * 10 = 1080.
TEST(LadderModel, CentresThenFollowsOnlyBeyondTwoRows) {
    Fixture fx(10);  // 10 rows
    fx.book.bids.set(1000, 1);
    fx.book.asks.set(1010, 1);
    fx.run();
    EXPECT_EQ(fx.column.top_price_key, 1050);  // centre 1000 plus five rows

    struct Case {
        std::int64_t bid;
        bool follow;
        std::int64_t top;
    };
    const Case cases[] = {
        {1020, true, 1050},   // two rows: stays
        {1030, true, 1080},   // three rows: re-centres
        {980, true, 1050},    // two rows down: stays
        {970, true, 1020},    // three rows down
        {1030, false, 1050},  // not following: stays however far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bid);
        // Every case starts from the same window, centred on 1000. The fixture is shared by the
        // cases, so without this and the clearing of the book each result would depend on the case
        // before it.
        fx.column.top_price_key = 1050;
        fx.column.follow_price = c.follow;
        fx.book.bids.clear();
        fx.book.asks.clear();
        fx.book.bids.set(c.bid, 1);
        fx.book.asks.set(c.bid + 10, 1);
        fx.run();
        EXPECT_EQ(fx.column.top_price_key, c.top);
    }
}

// Wheel input becomes rows: points are divided by 17, a line counts as three rows and a page as
// half the visible rows. Whole rows move the top and the fraction stays in scroll_remainder: 40
// points are 2.35 rows, so 2 rows and 0.35 left over. Following ends when a row is actually
// scrolled; 10 points (0.59 rows) leave it on.
TEST(LadderModel, WheelScrollsWithRemainder) {
    struct Case {
        const char* name;
        std::vector<WheelEvent> wheel;
        bool inside;
        // Positive values scroll towards higher prices. The expected top is the old one plus this
        // count times the step of 10.
        std::int64_t rows_moved;
        float remainder;
        bool follow;
    };
    const Case cases[] = {
        {"40 points", {{40, WheelUnit::Points}}, true, 2, 40.0f / 17 - 2, false},
        {"-1 line", {{-1, WheelUnit::Lines}}, true, -3, 0, false},
        {"1 page of 10 rows", {{1, WheelUnit::Pages}}, true, 5, 0, false},
        {"10 points", {{10, WheelUnit::Points}}, true, 0, 10.0f / 17, true},
        {"two small events",
         {{10, WheelUnit::Points}, {10, WheelUnit::Points}},
         true,
         1,
         20.0f / 17 - 1,
         false},
        {"outside the body", {{40, WheelUnit::Points}}, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx(10);
        fx.book.bids.set(1000, 1);
        fx.book.asks.set(1010, 1);
        // The first frame centres the window. Without it the second would mix centring with
        // scrolling, and there would be no known top to compare with.
        fx.run();
        const std::int64_t top = fx.column.top_price_key;
        // The body is 400 px wide, so x = 500 is outside and the event must change neither the
        // top, the remainder nor the follow flag.
        fx.in.pointer.x = c.inside ? 100.0f : 500.0f;
        fx.in.pointer.y = 50;
        fx.in.pointer.wheel = c.wheel;
        fx.run();
        EXPECT_EQ(fx.column.top_price_key, top + c.rows_moved * 10);
        EXPECT_NEAR(fx.column.scroll_remainder, c.remainder, 1e-5);
        EXPECT_EQ(fx.column.follow_price, c.follow);
    }
}

// Slow scrolling must not get lost between frames. 12 points are 0.71 rows and move nothing; after
// the second frame the sum is 24 / 17 = 1.41, so one row is scrolled and 0.41 kept.
TEST(LadderModel, WheelRemainderCarriesAcrossFrames) {
    Fixture fx(10);
    fx.book.bids.set(1000, 1);
    fx.book.asks.set(1010, 1);
    fx.run();
    const std::int64_t top = fx.column.top_price_key;
    fx.in.pointer.x = 100.0f;
    fx.in.pointer.y = 50;
    fx.in.pointer.wheel = {{12, WheelUnit::Points}};
    fx.run();
    EXPECT_EQ(fx.column.top_price_key, top);
    // The event is still in `in.pointer`, so this run delivers the same 12 points a second time.
    fx.run();  // 24 points in all: one row
    EXPECT_EQ(fx.column.top_price_key, top + 10);
    EXPECT_NEAR(fx.column.scroll_remainder, 24.0f / 17 - 1, 1e-5);
}

// The primary button buys and the secondary sells, wherever the row lies relative to the spread. A
// rule based on the side of the row would break the cases above the ask and below the bid.
TEST(LadderModel, ClickSideDependsOnlyOnTheButton) {
    struct Case {
        std::int64_t key;
        bool primary;
        OrderIntent side;
    };
    const Case cases[] = {
        {1000, true, OrderIntent::BuyOpen},
        {1000, false, OrderIntent::SellOpen},  // bid row
        {1040, true, OrderIntent::BuyOpen},    // above the ask
        {960, false, OrderIntent::SellOpen},   // below the bid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Fixture fx(10);
        fx.book.bids.set(1000, 1);
        fx.book.asks.set(1010, 1);
        const LadderFrame first = fx.run();
        fx.point_at_row(first, c.key);
        fx.in.pointer.primary_click = c.primary;
        fx.in.pointer.secondary_click = !c.primary;
        const LadderFrame f = fx.run();
        ASSERT_TRUE(f.result.place_order.has_value());
        EXPECT_EQ(f.result.place_order->first, c.side);
        // The price is taken from the row's key and not from a level in the book, so rows without
        // any size can be clicked too: key 1040 gives 0.0000104.
        EXPECT_DOUBLE_EQ(f.result.place_order->second, static_cast<double>(c.key) / 1e8);
        EXPECT_TRUE(f.result.cancel_orders.empty());
    }
}

// One click cancels all the column's orders shown in the row, buys and sells alike, in the order
// they were supplied. With a step of 10, buy 995 rounds down and sell 981 rounds up, so both land
// in 990. Orders of another connection or symbol are neither summed nor cancelled.
TEST(LadderModel, CancelCellTakesEveryOrderOfTheRow) {
    Fixture fx(10);
    fx.book.bids.set(1000, 1);
    fx.book.asks.set(1010, 1);
    fx.orders = {
        {"a", "BTCUSDT", "BUY", "1", 995e-8, kConn},
        {"b", "BTCUSDT", "SELL", "x", 981e-8, kConn},  // a sell rounds up into the row
        {"c", "BTCUSDT", "BUY", "2.5", 990e-8, kConn},
        {"d", "BTCUSDT", "BUY", "9", 990e-8, kConn + 1},  // another connection
        {"e", "ETHUSDT", "BUY", "9", 990e-8, kConn},      // another symbol
    };
    const LadderFrame first = fx.run();
    const LadderRow* row = find_row(first, 990);
    ASSERT_NE(row, nullptr);
    // The row holds both sides; the flag follows the first order, which is a buy.
    EXPECT_TRUE(row->orders_buy);
    // 1 + 0 + 2.5: the order with the quantity "x" adds nothing to the sum, but it belongs to the
    // row and is cancelled with the others.
    EXPECT_DOUBLE_EQ(row->order_qty, 3.5);  // the unreadable quantity adds 0

    // 5 px from the right edge is inside the cancel cell. The same primary click elsewhere in the
    // row would place an order, so the test also checks that place_order stays empty.
    fx.in.pointer.x = fx.in.body.x1 - 5;
    fx.in.pointer.y = row->y0 + 8;
    fx.in.pointer.primary_click = true;
    const LadderFrame f = fx.run();
    ASSERT_EQ(f.result.cancel_orders.size(), 3u);
    EXPECT_EQ(f.result.cancel_orders[0].order_id, "a");
    EXPECT_EQ(f.result.cancel_orders[1].order_id, "b");
    EXPECT_EQ(f.result.cancel_orders[2].order_id, "c");
    EXPECT_FALSE(f.result.place_order.has_value());
    EXPECT_EQ(f.tooltip, "отменить ордер(а) на этой цене");
}

// A row with own orders replaces the normal cell look: one fill across the whole ladder, a box
// with the summed quantity and a cancel cross at the right edge. Running the same two orders both
// ways round shows that the colours depend on which comes first, while the sum stays 2 + 1.5 =
// 3.5.
TEST(LadderModel, OwnOrderRowPaint) {
    struct Case {
        const char* name;
        std::vector<OrderRow> orders;
        std::uint32_t row_colour, box_colour;
    };
    // A buy at 985 and a sell at 971 both fall into the row 980; the first order decides its colours.
    const OrderRow buy{"b", "BTCUSDT", "BUY", "2", 985e-8, kConn};
    const OrderRow sell{"s", "BTCUSDT", "SELL", "1.5", 971e-8, kConn};
    const Case cases[] = {
        {"buy first", {buy, sell}, kOwnBuyRow, kOwnBuyBox},
        {"sell first", {sell, buy}, kOwnSellRow, kOwnSellBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx(10);
        // Coin mode keeps the volume text independent of the price: the level of 3 at 985 falls
        // into row 980 and reads "3.0".
        fx.in.settings.volumes_in_usd = false;
        fx.book.bids.set(1000, 1);
        fx.book.bids.set(985, 3);
        fx.book.asks.set(1010, 1);
        fx.orders = c.orders;
        const LadderFrame f = fx.run();
        const LadderGeometry& g = f.geometry;
        const float right = fx.in.body.x1;
        const float price_x1 = g.ladder_left + g.volume_width + g.price_width;
        const LadderRow* row = find_row(f, 980);
        ASSERT_NE(row, nullptr);
        EXPECT_DOUBLE_EQ(row->order_qty, 3.5);
        // The ladder part only: the tape and cluster panes have their own volume texts and fills.
        std::vector<PaintCommand> cmds;
        // Clip commands are dropped because they draw nothing, and anything starting left of
        // ladder_left belongs to the tape or the clusters. Otherwise their texts would end up in
        // the exact list compared below.
        for (const PaintCommand& p : row_commands(f, *row))
            if (p.kind != PaintKind::PushClip && p.kind != PaintKind::PopClip && p.x0 >= g.ladder_left)
                cmds.push_back(p);

        const PaintCommand* fill = find_fill(cmds, c.row_colour);
        ASSERT_NE(fill, nullptr);
        EXPECT_FLOAT_EQ(fill->x0, g.ladder_left);
        EXPECT_FLOAT_EQ(fill->x1, right);
        // Neither the cell background nor a bar on an own-order row.
        EXPECT_EQ(find_fill(cmds, fx.in.colours.bids), nullptr);
        EXPECT_EQ(find_fill(cmds, fx.in.colours.volume), nullptr);

        const PaintCommand* box = find_fill(cmds, c.box_colour);
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->x0, price_x1 + 2);
        // The box stops 19 px before the edge, which leaves room for the cross centred 9 px from
        // it.
        EXPECT_FLOAT_EQ(box->x1, right - 19);
        EXPECT_FLOAT_EQ(box->y0, row->y0 + 1);
        EXPECT_FLOAT_EQ(box->y1, row->y0 + 16);

        std::vector<std::pair<std::string, std::uint32_t>> texts;
        std::vector<const PaintCommand*> cross;
        for (const PaintCommand& p : cmds) {
            if (p.kind == PaintKind::Text) texts.emplace_back(p.text, p.colour);
            if (p.kind == PaintKind::Line && p.colour == kCancelCross) cross.push_back(&p);
        }
        // Compares texts in paint order: volume, price, then own quantity. The price reads "0.00"
        // because key 980 is 0.0000098 and the column shows two decimals.
        EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::uint32_t>>{
                             {"3.0", kLadderWhite}, {"0.00", kLadderWhite}, {"3.5", kLadderBlack}}));
        ASSERT_EQ(cross.size(), 2u);
        for (const PaintCommand* l : cross) {
            EXPECT_FLOAT_EQ((l->x0 + l->x1) / 2, right - 9);
            // The absolute value lets a stroke of the cross be drawn from either end.
            EXPECT_FLOAT_EQ(std::fabs(l->x1 - l->x0), 9);
            EXPECT_FLOAT_EQ(l->thickness, 2.2f);
        }
    }
}

// Leverage is kept between 1 and the instrument's maximum. With no instrument the upper limit is
// 20, so 50 becomes 20. A maximum of 0 still allows 1, and a leverage of 0 is raised to 1. The
// empty-book case shows that the correction does not wait for market data: 5 becomes 3.
TEST(LadderModel, LeverageClamp) {
    struct Case {
        bool has_instrument;
        std::uint32_t max_leverage;
        std::uint32_t leverage;
        bool empty_book;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {false, 0, 50, false, 20},  {true, 0, 50, false, 1}, {true, 10, 0, false, 1},
        {true, 100, 50, false, 50}, {true, 3, 5, true, 3},  // corrected before the book is looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_leverage << " " << c.leverage);
        Fixture fx;
        InstrumentInfo instrument;
        instrument.max_leverage = c.max_leverage;
        if (c.has_instrument) fx.in.instrument = &instrument;
        fx.column.leverage = c.leverage;
        if (!c.empty_book) {
            fx.book.bids.set(10000, 1);
            fx.book.asks.set(10100, 1);
        }
        fx.run();
        EXPECT_EQ(fx.column.leverage, c.expected);
    }
}

// When there is nothing to show, the frame consists of one dimmed message and input has no effect.
// A book with just one side counts as no data yet, because a spread needs both.
TEST(LadderModel, EmptyStates) {
    struct Case {
        bool enabled;
        std::string symbol;
        bool bids, asks;
        std::string message;
    };
    const Case cases[] = {
        {false, "BTCUSDT", true, true, "подключение отключено\nНастройки → Подключения"},
        {true, "", true, true, "монета не выбрана\nнажми «выбрать монету» сверху"},
        {true, "BTCUSDT", false, true, "waiting for market data..."},
        {true, "BTCUSDT", true, false, "waiting for market data..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fixture fx;
        fx.in.connection_enabled = c.enabled;
        fx.column.symbol = c.symbol;
        // 0 is below the allowed range, so any correction becomes visible. Likewise the top of 555
        // would change if the frame centred the window or applied the wheel event.
        fx.column.leverage = 0;
        fx.column.top_price_key = 555;
        if (c.bids) fx.book.bids.set(10000, 1);
        if (c.asks) fx.book.asks.set(10100, 1);
        fx.in.pointer.x = 100.0f;
        fx.in.pointer.y = 20;
        fx.in.pointer.primary_click = true;
        fx.in.pointer.wheel = {{100, WheelUnit::Points}};
        const LadderFrame f = fx.run();
        EXPECT_EQ(f.empty_message, c.message);
        ASSERT_EQ(f.paint.size(), 1u);
        EXPECT_EQ(f.paint[0].text, c.message);
        EXPECT_EQ(f.paint[0].colour, fx.in.colours.dimmed_text);
        EXPECT_TRUE(f.rows.empty());
        EXPECT_FALSE(f.result.place_order.has_value());
        EXPECT_EQ(fx.column.top_price_key, 555);
        // Only a column with a market gets its leverage corrected.
        EXPECT_EQ(fx.column.leverage, c.enabled && !c.symbol.empty() ? 1u : 0u);
    }
}

TEST(LadderModel, DividersDragWithinLimits) {
    struct Case {
        LadderDrag drag;
        float dx;
        float ratio, extra;
    };
    // Body 400 wide: volume width 72 + price width 48 + 52 leaves 228 of free width.
    const Case cases[] = {
        {LadderDrag::InnerDivider, 22.8f, 0.55f, 0},    {LadderDrag::InnerDivider, 1000, 0.9f, 0},
        {LadderDrag::InnerDivider, -1000, 0, 0},        {LadderDrag::LadderDivider, -30, 0.45f, 30},
        {LadderDrag::LadderDivider, -1000, 0.45f, 200}, {LadderDrag::LadderDivider, 30, 0.45f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Fixture fx;
        fx.book.bids.set(10000, 1);
        fx.book.asks.set(10100, 1);
        fx.in.pointer.drag = c.drag;
        fx.in.pointer.drag_dx = c.dx;
        const LadderFrame f = fx.run();
        // Still 228 in the frame that handles the drag, even when the extra width becomes 200.
        // Read the dragged values from the column, not from this frame's geometry.
        EXPECT_FLOAT_EQ(f.geometry.free_width, 228);
        EXPECT_TRUE(f.resize_cursor);
        EXPECT_NEAR(fx.column.divider_ratio, c.ratio, 1e-5);
        EXPECT_FLOAT_EQ(fx.column.volume_extra_width, c.extra);
    }
}

// The bar's length is notional / density, at most the full room of the volume cell. From the
// density up, the row gets the large colour and a full bar even if the minimum is higher: with 800
// and 500, a notional of 500 gets one and 499 gets none. Below the density, the minimum decides
// whether there is a bar.
TEST(LadderModel, BarsByDensity) {
    struct Case {
        const char* name;
        float bar_min, density;
        double notional;
        std::uint32_t bar_colour;  // 0: no bar
        double bar_fraction;
        std::uint32_t text_colour;
    };
    const LadderColours col = test_colours();
    const Case cases[] = {
        {"at the density", 10, 1000, 1000, col.big_volume, 1.0, kLadderWhite},
        {"just below it", 10, 1000, 999, col.volume, 0.999, col.bg},
        {"below the bar minimum", 10, 1000, 5, 0, 0, col.text},
        {"short bar, text too wide for it", 10, 1000, 50, col.volume, 0.05, col.text},
        {"minimum above the density: large", 800, 500, 500, col.big_volume, 1.0, kLadderWhite},
        {"minimum above the density: no bar", 800, 500, 499, 0, 0, col.text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 90 is ten rows below the best bid, which the 23 rows of this height still show and a
        // ten-row window would not.
        Fixture fx(100'000'000, 400);  // rows of 1.0
        fx.in.settings.bar_min_volume = c.bar_min;
        fx.in.settings.density_from = c.density;
        fx.book.bids.set(price_key(100), 1);
        // Dividing by the price makes the notional come out as the case's value: 1000 / 90
        // contracts at 90 are worth 1000.
        fx.book.bids.set(price_key(90), c.notional / 90);
        fx.book.asks.set(price_key(101), 1);
        const LadderFrame f = fx.run();
        const LadderRow* row = find_row(f, price_key(90));
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->notional, c.notional, 1e-9);
        const auto cmds = row_commands(f, *row);
        EXPECT_NE(find_fill(cmds, col.bids), nullptr);  // below the ask row
        // The bar keeps 2 px of the volume column free, so its fraction applies to the remaining
        // width.
        const float room = f.geometry.volume_width - 2;
        const PaintCommand* big = find_fill(cmds, col.big_volume);
        const PaintCommand* bar = big ? big : find_fill(cmds, col.volume);
        if (c.bar_colour == 0) {
            EXPECT_EQ(bar, nullptr);
        } else {
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->colour, c.bar_colour);
            EXPECT_NEAR(bar->x1 - bar->x0, c.bar_fraction * room, 1e-3);
        }
        const PaintCommand* text = find_text(cmds, 12);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->colour, c.text_colour);
    }
}

// Hovering a row shows its distance from the best ask in percent, with a comma as the decimal
// sign. Rows are 0.1 apart and the ask is 100, so one row is 0.1 / 100 = 0.10% and ten rows are
// 1.00%. That last row also needs the taller body.
TEST(LadderModel, HoverLabelUsesDecimalComma) {
    struct Case {
        std::int64_t rows_above_ask;
        std::string label;
    };
    const Case cases[] = {{0, "0,00%"}, {1, "0,10%"}, {10, "1,00%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture fx(price_key(0.1), 400);
        fx.book.bids.set(price_key(99.9), 1);
        fx.book.asks.set(price_key(100), 1);
        const LadderFrame first = fx.run();
        const std::int64_t key = price_key(100) + c.rows_above_ask * price_key(0.1);
        fx.point_at_row(first, key);
        const LadderFrame f = fx.run();
        const LadderRow* row = find_row(f, key);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->hovered);
        const auto cmds = row_commands(f, *row);
        // Font size tells the texts apart: 13 is the hover label and 12.5 the price, whose colour
        // changes while the row is hovered.
        const PaintCommand* label = find_text(cmds, 13);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, c.label);
        EXPECT_EQ(label->colour, kLadderWhite);
        const PaintCommand* box = find_fill(cmds, kHoverFill);
        ASSERT_NE(box, nullptr);
        const PaintCommand* price = find_text(cmds, 12.5f);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->colour, kHoverPriceText);
    }
}

// The box does not shrink to fit a short label. It starts 84 px left of the ladder and reaches 2
// px into it, which makes 86 in all; that overlapping right edge is also how the loop recognises
// it.
TEST(LadderModel, HoverLabelBoxIsAtLeast84Wide) {
    Fixture fx(10);
    fx.book.bids.set(1000, 1);
    fx.book.asks.set(1010, 1);
    const LadderFrame first = fx.run();
    fx.point_at_row(first, 1010);
    const LadderFrame f = fx.run();
    for (const PaintCommand& p : row_commands(f, *find_row(f, 1010))) {
        if (p.kind == PaintKind::FillRect && p.x1 == f.geometry.ladder_left + 2) {
            EXPECT_FLOAT_EQ(p.x1 - p.x0, 84 + 2);  // "0,00%" is 30 px in the fake font
            return;
        }
    }
    ADD_FAILURE() << "no label box";
}

TEST(LadderModel, LongPositionBandFromEntryToLastPrice) {
    Fixture fx(100'000'000, 400);  // rows of 1.0
    fx.book.bids.set(price_key(105), 1);
    fx.book.asks.set(price_key(106), 1);
    fx.book.last_trade = std::pair{104.5, 1.0};
    fx.positions = {{"BTCUSDT", "10", 2, 2, 101.5, 50, kConn, true}};
    const LadderFrame f = fx.run();
    ASSERT_TRUE(f.pnl.has_value());
    EXPECT_DOUBLE_EQ(*f.pnl, 6.0);
    const LadderColours col = test_colours();
    // Goes beyond both ends of the band, so a fill in row 99, 100, 105 or 106 is caught too.
    for (int price = 99; price <= 106; ++price) {
        SCOPED_TRACE(price);
        const LadderRow* row = find_row(f, price_key(price));
        ASSERT_NE(row, nullptr);
        const auto cmds = row_commands(f, *row);
        const PaintCommand* strong = find_fill(cmds, fade_colour(col.profit, 0.9));
        const PaintCommand* light = find_fill(cmds, fade_colour(col.profit, 0.4));
        EXPECT_EQ(strong != nullptr, price == 101);
        EXPECT_EQ(light != nullptr, price >= 102 && price <= 104);
        if (strong) {
            EXPECT_FLOAT_EQ(strong->x0, f.geometry.ladder_left + f.geometry.volume_width);
        }
    }
    ASSERT_TRUE(f.position_bar.has_value());
    // The position bar takes the lowest 28 px of the body.
    EXPECT_FLOAT_EQ(f.position_bar->y0, 400 - 28);
    std::vector<std::string> texts;
    for (const PaintCommand& p : f.paint)
        if (p.kind == PaintKind::Text && p.font_size == 16) texts.push_back(p.text);
    // Size 16 picks out the bar's texts: the entry price, the side with the value at the last
    // price (2 * 104.5 = 209), and the profit with its sign.
    EXPECT_EQ(texts, (std::vector<std::string>{"101.50", "L 209$", "+6.00$"}));
    EXPECT_NE(find_fill(f.paint, col.buys), nullptr);
}

// A short loses when the price rises: 5 * (1232 - 1234.5) = -12.5. The amount is the last text of
// size 16, so the loop keeps overwriting `last`.
TEST(LadderModel, ShortPositionBarInLossAndTooltip) {
    Fixture fx(100'000'000, 400);
    fx.book.bids.set(price_key(1234), 1);
    fx.book.asks.set(price_key(1235), 1);
    fx.book.last_trade = std::pair{1234.5, 1.0};
    fx.positions = {{"BTCUSDT", "20", 5, 5, 1232, 1300.25, kConn, false}};
    // y = 390 is inside the position bar, which spans 372 to 400 here, so the tooltip describes
    // the position.
    fx.in.pointer.x = 10.0f;
    fx.in.pointer.y = 390;
    const LadderFrame f = fx.run();
    EXPECT_DOUBLE_EQ(*f.pnl, -12.5);
    const LadderColours col = test_colours();
    const PaintCommand* last = nullptr;
    for (const PaintCommand& p : f.paint)
        if (p.kind == PaintKind::Text && p.font_size == 16) last = &p;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text, "-12.50$");
    EXPECT_EQ(last->colour, col.loss);
    EXPECT_NE(find_fill(f.paint, col.sells), nullptr);
    EXPECT_EQ(f.tooltip,
              "SHORT 5 монет, вход 1232.00, плечо 20x, ликвидация 1300.25\n"
              "Space (мышь над колонкой) — закрыть по рынку");
}

// A short whose last price equals its entry has made exactly nothing: no "+-0.00$".
TEST(LadderModel, FlatShortShowsPlusZero) {
    Fixture fx(100'000'000, 400);
    fx.book.bids.set(price_key(1234), 1);
    fx.book.asks.set(price_key(1235), 1);
    fx.book.last_trade = std::pair{1232.0, 1.0};
    fx.positions = {{"BTCUSDT", "20", 5, 5, 1232, 1300, kConn, false}};
    const LadderFrame f = fx.run();
    const PaintCommand* last = nullptr;
    for (const PaintCommand& p : f.paint)
        if (p.kind == PaintKind::Text && p.font_size == 16) last = &p;
    ASSERT_NE(last, nullptr);
    // Reversing the sign of a zero difference can give -0.0, which formats with a minus of its
    // own. Zero has to read as a plain gain, with a plus and the profit colour.
    EXPECT_EQ(last->text, "+0.00$");
    EXPECT_EQ(last->colour, fx.in.colours.profit);
}

// Until a trade arrives there is no price to measure against. The profit is then 0 and the value
// is worked out from the entry, 2 * 101.5 = 203.
TEST(LadderModel, PositionWithoutLastPriceShowsNoBand) {
    Fixture fx(100'000'000, 400);
    fx.book.bids.set(price_key(105), 1);
    fx.book.asks.set(price_key(106), 1);
    fx.positions = {{"BTCUSDT", "10", 2, 2, 101.5, 50, kConn, true}};
    const LadderFrame f = fx.run();
    EXPECT_DOUBLE_EQ(*f.pnl, 0.0);
    const LadderColours col = test_colours();
    EXPECT_EQ(find_fill(f.paint, fade_colour(col.profit, 0.9)), nullptr);
    std::vector<std::string> texts;
    for (const PaintCommand& p : f.paint)
        if (p.kind == PaintKind::Text && p.font_size == 16) texts.push_back(p.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"101.50", "L 203$", "+0.00$"}));
}

// The width is stored in the column and does not shrink when prices get shorter, so the layout
// does not jitter while scrolling. Five rows above 12345 the widest text is 11 bytes, which gives
// 66 px plus 10 of padding; prices around 5 must leave that at 76.
TEST(LadderModel, PriceColumnWidthOnlyGrows) {
    Fixture fx(100'000'000);
    fx.book.bids.set(price_key(12345), 1);
    fx.book.asks.set(price_key(12346), 1);
    fx.run();
    // "12 350.00" grouped: 8 ASCII bytes plus a 3-byte thin space in the fake font.
    EXPECT_FLOAT_EQ(fx.column.price_col_width, 6 * 11 + 10);
    fx.column.top_price_key = 0;
    fx.book.bids.clear();
    fx.book.asks.clear();
    fx.book.bids.set(price_key(5), 1);
    fx.book.asks.set(price_key(6), 1);
    fx.run();
    EXPECT_FLOAT_EQ(fx.column.price_col_width, 6 * 11 + 10);
}

// Returns positions in the paint list in ascending order, so tests can compare what is drawn
// before what.
std::vector<std::size_t> indices_of(const LadderFrame& f, PaintKind kind) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < f.paint.size(); ++i)
        if (f.paint[i].kind == kind) out.push_back(i);
    return out;
}

// Paint order decides what covers what, and the two clips must be separate pairs: the tape's is
// closed before the clusters' is opened. A clip left open would cut off whatever is drawn next.
TEST(LadderModel, TapeThenClustersEachInItsPaneBeforeTheLadder) {
    Fixture fx(100'000'000, 400);  // rows of 1.0
    fx.book.bids.set(price_key(100), 1);
    fx.book.asks.set(price_key(101), 1);
    fx.book.trades.push_back({0, 100.0, 2, 1});
    fx.book.trades.push_back({1, 101.0, 1, 1});
    // 2 coins at 100 appear as 200 in the texts checked below, and time 0 with an offset of three
    // hours becomes the label "03:00".
    fx.book.clusters.add(0, price_key(100), 2, true);
    fx.in.utc_offset_hours = 3;
    const LadderFrame f = fx.run();
    const LadderGeometry& g = f.geometry;
    const auto pushes = indices_of(f, PaintKind::PushClip);
    const auto pops = indices_of(f, PaintKind::PopClip);
    ASSERT_EQ(pushes.size(), 2u);
    ASSERT_EQ(pops.size(), 2u);
    EXPECT_EQ(pushes[0], 0u);
    EXPECT_LT(pops[0], pushes[1]);
    const PaintCommand& tape = f.paint[pushes[0]];
    EXPECT_FLOAT_EQ(tape.x0, g.divider_x);
    EXPECT_FLOAT_EQ(tape.x1, g.ladder_left);
    EXPECT_FLOAT_EQ(tape.y0, 0);
    EXPECT_FLOAT_EQ(tape.y1, g.bottom);
    const PaintCommand& clusters = f.paint[pushes[1]];
    EXPECT_FLOAT_EQ(clusters.x0, 0);
    EXPECT_FLOAT_EQ(clusters.x1, g.divider_x);
    EXPECT_FLOAT_EQ(clusters.y1, g.bottom);

    // The second buy is one row (a full tick) up: stretched back to the first.
    const auto circles = indices_of(f, PaintKind::FillCircle);
    const auto outlines = indices_of(f, PaintKind::FillConvex);
    ASSERT_EQ(circles.size(), 1u);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_LT(circles[0], outlines[0]);
    EXPECT_LT(outlines[0], pops[0]);
    EXPECT_EQ(f.paint[circles[0]].colour, fx.in.colours.buys);

    // One cluster column: the pane is 0.45 of 228 px wide.
    std::vector<std::string> cluster_texts;
    // Everything between the second push and its pop belongs to the cluster pane, so no test of
    // coordinates is needed.
    for (std::size_t i = pushes[1]; i < pops[1]; ++i)
        if (f.paint[i].kind == PaintKind::Text) cluster_texts.push_back(f.paint[i].text);
    EXPECT_EQ(cluster_texts, (std::vector<std::string>{"200", "200", "200", "03:00"}));

    // Then the divider line and the ladder background.
    const PaintCommand& divider = f.paint[pops[1] + 1];
    EXPECT_EQ(divider.kind, PaintKind::Line);
    EXPECT_FLOAT_EQ(divider.x0, g.divider_x);
    EXPECT_EQ(divider.colour, fx.in.colours.grid);
    const PaintCommand& background = f.paint[pops[1] + 2];
    EXPECT_EQ(background.kind, PaintKind::FillRect);
    EXPECT_EQ(background.colour, fx.in.colours.bg2);
}

// The pane is as wide as the ratio times 228 px. At 25 px the clusters are left out and just the
// tape's clip remains; at 35 px both are there.
TEST(LadderModel, ClustersOnlyFromA30PxPane) {
    struct Case {
        float ratio;  // of the 228 px of free width
        std::size_t clips;
    };
    const Case cases[] = {{25.0f / 228, 1}, {35.0f / 228, 2}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Fixture fx;
        fx.book.bids.set(10000, 1);
        fx.book.asks.set(10100, 1);
        fx.column.divider_ratio = c.ratio;
        const LadderFrame f = fx.run();
        EXPECT_EQ(indices_of(f, PaintKind::PushClip).size(), c.clips);
    }
}

// A level or an order at an absurd price has a saturated key; the ladder stops at the end of the key
// range instead of wrapping around.
TEST(LadderModel, SaturatedKeysStayInRange) {
    // The outer row is the last multiple of the step that still fits. For a step of 100, a maximum
    // ending in 807 gives a row ending in 800, although asks otherwise round up. At the bottom,
    // integer division cuts towards zero, so the row lies just above the minimum.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* name;
        std::int64_t bid, ask;
        float wheel_lines;
        std::int64_t ask_row, bid_row;
    };
    const Case cases[] = {
        {"ask at the top", 10000, kMax, 0, kMax / 100 * 100, 10000},
        {"ask at the top, scrolled up", 10000, kMax, 1e6f, kMax / 100 * 100, 10000},
        {"bid at the bottom", kMin, 10100, 0, 10100, kMin / 100 * 100},
        {"bid at the bottom, scrolled down", kMin, 10100, -1e6f, 10100, kMin / 100 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx(100);
        fx.book.bids.set(c.bid, 1);
        fx.book.asks.set(c.ask, 1);
        // Prices far outside what a 64-bit key can hold; turning them into rows must not overflow
        // either.
        fx.orders = {{"1", "BTCUSDT", "SELL", "1", 1e300, kConn},
                     {"2", "BTCUSDT", "BUY", "1", -1e300, kConn}};
        fx.run();
        // The point is in the top row and well left of the cancel cell, so the click places an
        // order at the price of rows[0].
        fx.in.pointer.x = fx.in.body.x1 - 100;
        fx.in.pointer.y = 8;
        fx.in.pointer.primary_click = true;
        if (c.wheel_lines != 0) fx.in.pointer.wheel = {{c.wheel_lines, WheelUnit::Lines}};
        const LadderFrame f = fx.run();
        EXPECT_EQ(f.geometry.ask_row, c.ask_row);
        EXPECT_EQ(f.geometry.bid_row, c.bid_row);
        ASSERT_FALSE(f.rows.empty());
        // Equal neighbours are allowed, since rows past the end of the range may repeat the last
        // key. A key that wrapped around would show up as a lower row with a higher price.
        for (std::size_t i = 1; i < f.rows.size(); ++i) EXPECT_LE(f.rows[i].key, f.rows[i - 1].key);
        ASSERT_TRUE(f.result.place_order.has_value());
        EXPECT_DOUBLE_EQ(f.result.place_order->second, static_cast<double>(f.rows[0].key) / 1e8);
    }
}

// Short volumes lose their decimals as they grow: 12.34 keeps one and 250.4 none, and in the same
// way 1500 becomes "1.5K" but 15400 "15K". The sign does not affect the choice of unit.
TEST(LadderFormat, VolumeShortAndGroups) {
    struct Case {
        double x;
        const char* text;
    };
    const Case volumes[] = {{2.5e9, "2.5B"}, {1.25e6, "1.2M"}, {15400, "15K"},  {1500, "1.5K"},
                            {250.4, "250"},  {12.34, "12.3"},  {-1500, "-1.5K"}};
    for (const Case& c : volumes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_volume_short(c.x), c.text);
    }
    // Groups are split by a thin space, three bytes in UTF-8, and the digits after the point stay
    // together. The literals are broken up because a hex escape takes in every hex digit that
    // follows: "\x89234" would be read as one number.
    EXPECT_EQ(group_thousands("1234567.891"),
              "1\xE2\x80\x89"
              "234\xE2\x80\x89"
              "567.891");
    // The minus does not count as a digit, so four digits give one separator.
    EXPECT_EQ(group_thousands("-1234"),
              "-1\xE2\x80\x89"
              "234");
    EXPECT_EQ(group_thousands("123"), "123");
}

// Fading scales all four channels, alpha included: 255 * 0.4 = 102. Blending mixes the colour
// channels, rounds 127.5 up to 128, and returns an opaque colour even though both inputs have an
// alpha of 10.
TEST(LadderColour, FadeAndBlend) {
    EXPECT_EQ(fade_colour(ladder_rgba(100, 200, 255, 255), 0.4), ladder_rgba(40, 80, 102, 102));
    EXPECT_EQ(blend_colour(ladder_rgba(0, 100, 255, 10), ladder_rgba(255, 0, 0, 10), 0.5),
              ladder_rgba(128, 50, 128, 255));
}

}  // namespace
}  // namespace dudovevo
