#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/frame_book.hpp"
#include "ladder/ladder_column.hpp"
#include "ladder/ladder_model.hpp"
#include "market/book_state.hpp"
#include "market/book_updates.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/instrument_catalog.hpp"

// The model step of a ladder column as a frame runs it: the frame's copy of a full book under its mutex,
// then ladder_frame over 40 rows with the tape and a cluster pane in view. The frame budget is shared by
// every open column, so 8 at once is the case that matters.

namespace dudovevo {
namespace {

constexpr double kTick = 0.1;
constexpr double kMid = 65000.0;
constexpr int kSideLevels = 1000;
constexpr std::uint32_t kConnection = 7;
constexpr std::int64_t kStartMs = 1'699'999'980'000;
constexpr float kBodyHeight = 40 * kLadderRowHeight + 8;  // 40 whole rows
constexpr float kBodyWidth = 400;
constexpr std::int64_t kTradeSpacingMs = 1350;  // a full trade ring over three hours

// splitmix64: cheap and repeatable.
struct Rng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
};

// 1000 levels a side one tick apart around the mid, and a full trade ring over three hours at 401 prices
// around it, which also fills three hours of cluster minutes.
void fill_book(BookState& book, std::uint64_t seed) {
    Rng rng{seed};
    std::vector<BookLevel> bids;
    std::vector<BookLevel> asks;
    for (int i = kSideLevels - 1; i >= 0; --i) {
        bids.push_back({price_key(kMid - kTick * i), 0.5 + static_cast<double>(rng.next() % 40)});
    }
    for (int i = 0; i < kSideLevels; ++i) {
        asks.push_back({price_key(kMid + kTick * (i + 1)), 0.25 + static_cast<double>(rng.next() % 40)});
    }
    book.bids.assign_sorted(std::move(bids));
    book.asks.assign_sorted(std::move(asks));
    for (std::size_t i = 0; i < TradeRing::capacity; ++i) {
        // Most trades near the mid, within the rows shown; every fourth anywhere in 200 ticks around.
        const bool wide = rng.next() % 4 == 0;
        const double price = kMid + kTick * (wide ? static_cast<double>(rng.next() % 401) - 200
                                                  : static_cast<double>(rng.next() % 41) - 20);
        const double size = 0.001 * static_cast<double>(1 + rng.next() % 5000);
        record_trade(book, kStartMs + static_cast<std::int64_t>(i) * kTradeSpacingMs, price, size,
                     (rng.next() & 1) != 0);
    }
    book.mark_price = kMid;
    book.latency_ms = 12;
    book.live = true;
}

InstrumentInfo instrument() {
    InstrumentInfo info;
    info.symbol = "BTC-USDT-SWAP";
    info.base = "BTC";
    info.price_steps = {"0.1", "1", "10"};
    info.qty_step = "0.01";
    info.venue_id = "okx";
    info.min_qty = 0.01;
    info.contract_size = 0.01;
    info.max_leverage = 100;
    return info;
}

// A few resting orders inside the visible rows and one on another connection, which the model skips.
std::vector<OrderRow> orders(const std::string& symbol) {
    std::vector<OrderRow> rows;
    rows.push_back(new_order_row(kConnection, "1", symbol, true, kMid - kTick * 3, 2));
    rows.push_back(new_order_row(kConnection, "2", symbol, true, kMid - kTick * 3, 1));
    rows.push_back(new_order_row(kConnection, "3", symbol, true, kMid - kTick * 12, 5));
    rows.push_back(new_order_row(kConnection, "4", symbol, false, kMid + kTick * 5, 3));
    rows.push_back(new_order_row(kConnection, "5", symbol, false, kMid + kTick * 15, 1));
    rows.push_back(new_order_row(kConnection + 1, "6", symbol, false, kMid + kTick * 6, 1));
    return rows;
}

std::vector<PositionRow> positions(const std::string& symbol) {
    PositionRow p;
    p.symbol = symbol;
    p.leverage = "10";
    p.size = 3;
    p.close_size = 3;
    p.entry_price = kMid - 25;
    p.liquidation_price = kMid - 6000;
    p.connection_id = kConnection;
    p.is_long = true;
    return {p};
}

LadderColours colours() {
    LadderColours c;
    c.bg = ladder_rgba(20, 20, 24);
    c.bg2 = ladder_rgba(28, 28, 34);
    c.text = ladder_rgba(220, 220, 220);
    c.dimmed_text = ladder_rgba(140, 140, 140);
    c.buys = ladder_rgba(40, 180, 120);
    c.sells = ladder_rgba(220, 70, 70);
    c.best_ask = ladder_rgba(120, 40, 40);
    c.best_bid = ladder_rgba(40, 120, 60);
    c.asks = ladder_rgba(60, 30, 30);
    c.bids = ladder_rgba(30, 60, 40);
    c.volume = ladder_rgba(70, 90, 140);
    c.big_volume = ladder_rgba(200, 160, 40);
    c.profit = ladder_rgba(40, 200, 90);
    c.loss = ladder_rgba(230, 60, 60);
    c.grid = ladder_rgba(50, 50, 56);
    c.header = ladder_rgba(36, 36, 44);
    c.cluster_buy = ladder_rgba(30, 90, 60);
    c.cluster_sell = ladder_rgba(110, 40, 40);
    return c;
}

// Fixed-width glyphs stand in for the font, which needs a window.
float fixed_width_measure(std::string_view text, float font_size) {
    return static_cast<float>(text.size()) * font_size * 0.55f;
}

// One column with its full book, side by side with the others, and last frame's copy of the book.
struct BenchColumn {
    LadderColumn column;
    BookState frame_book;
};

class Ladders {
  public:
    explicit Ladders(int count)
        : info_(instrument()), orders_(orders(info_.symbol)), positions_(positions(info_.symbol)) {
        for (int i = 0; i < count; ++i) {
            // An empty symbol asks for no feed; the market is then set as choosing the instrument would.
            BenchColumn c{open_column(kConnection, "okx", "", "0.1"), {}};
            c.column.symbol = info_.symbol;
            c.column.step_text = "0.1";
            c.column.tick = step_value(c.column.step_text);
            c.column.price_decimals = step_decimals(c.column.step_text);
            c.column.row_step_key = price_key(c.column.tick);
            c.column.instrument_pending = false;
            apply_instrument_limits(c.column, info_);
            fill_book(c.column.book->state, 20240611 + static_cast<std::uint64_t>(i));
            columns_.push_back(std::move(c));
        }
    }

    // The model step of every column, each laid out in its own slice of the window.
    std::size_t frame() {
        std::size_t painted = 0;
        float x0 = 0;
        for (BenchColumn& c : columns_) {
            copy_book_for_frame(*c.column.book, kBodyWidth, settings_, c.frame_book);
            LadderFrameInput in = input(c, x0);
            in.pointer.x = x0 + kBodyWidth * 0.3f;  // hovering a row near the middle
            in.pointer.y = 40 + kBodyHeight * 0.45f;
            LadderFrame out = ladder_frame(c.column, in);
            painted += out.paint.size();
            benchmark::DoNotOptimize(out);
            x0 += kBodyWidth;
        }
        return painted;
    }

    // What one frame of the first column showed, to check the case is the one meant.
    struct Shown {
        std::size_t rows = 0;
        std::size_t order_rows = 0;
        bool pnl = false;
        std::size_t marks = 0;
        std::size_t cluster_bars = 0;  // with the delta band
    };

    Shown shown() {
        BenchColumn& c = columns_.front();
        const LadderFrame out = ladder_frame(c.column, input(c, 0));
        Shown s{out.rows.size(), 0, out.pnl.has_value()};
        for (const LadderRow& r : out.rows) s.order_rows += r.has_orders ? 1 : 0;
        for (const PaintCommand& p : out.paint) {
            s.marks += p.kind == PaintKind::FillCircle || p.kind == PaintKind::FillConvex ? 1 : 0;
            s.cluster_bars += p.kind == PaintKind::FillRect &&
                                      (p.colour == colours_.cluster_buy || p.colour == colours_.cluster_sell)
                                  ? 1
                                  : 0;
        }
        return s;
    }

  private:
    // One column's frame input in its slice of the window from x0, without a pointer.
    LadderFrameInput input(BenchColumn& c, float x0) const {
        LadderFrameInput in;
        in.body = {x0, 40, x0 + kBodyWidth, 40 + kBodyHeight};
        in.clip = in.body;
        in.connection_enabled = true;
        in.instrument = &info_;
        in.book = &c.frame_book;
        in.orders = orders_;
        in.positions = positions_;
        in.settings = settings_;
        in.colours = colours_;
        in.utc_offset_hours = 3;
        in.measure = fixed_width_measure;
        return in;
    }

    InstrumentInfo info_;
    std::vector<OrderRow> orders_;
    std::vector<PositionRow> positions_;
    LadderViewSettings settings_;
    LadderColours colours_ = colours();
    std::vector<BenchColumn> columns_;
};

void BM_LadderFrame(benchmark::State& state) {
    Ladders ladders(static_cast<int>(state.range(0)));
    std::size_t painted = ladders.frame();
    for (auto _ : state) {
        painted = ladders.frame();
        benchmark::ClobberMemory();
    }
    const auto shown = ladders.shown();
    if (shown.rows != 40 || shown.order_rows != 4 || !shown.pnl || shown.marks < 2 ||
        shown.cluster_bars < 20) {
        state.SkipWithError(
            "the frame did not show 40 rows, 4 rows of own orders, the position, the tape and the clusters");
    }
    state.SetLabel(std::to_string(shown.rows) + " rows, " + std::to_string(shown.marks) + " marks, " +
                   std::to_string(shown.cluster_bars) + " cluster fills, " + std::to_string(painted) +
                   " paint commands");
}
BENCHMARK(BM_LadderFrame)->ArgName("columns")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dudovevo
