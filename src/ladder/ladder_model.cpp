/*
 * Computes one frame of a price ladder: a list of paint commands, the hit areas, and the orders
 * that the pointer's clicks ask for. ladder_frame first deals with the cases that show only a
 * message, then places the rows, applies the wheel, measures the cells and handles drags, and
 * paints last. Later steps read the geometry that earlier ones filled in, so their order matters.
 * The column is changed along the way and carries scroll position, widths and centring into the
 * next frame. Clicks only fill the frame's result; nothing is sent from here.
 */
#include "ladder/ladder_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/decimal_format.hpp"
#include "ladder/ladder_format.hpp"
#include "ladder/tape_clusters.hpp"

namespace dudovevo {

namespace {

constexpr float kPositionBarHeight = 28.0f;
constexpr float kOrderCellWidth = 52.0f;
constexpr float kCancelCellWidth = 18.0f;
constexpr double kUnitsPerPrice = 1e8;

// Clamping comes before the cast, so a factor above 1 gives 255 instead of wrapping around.
std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); }

// Index 0 is the lowest byte; `i` must be within 0 to 3.
std::uint8_t byte_of(std::uint32_t c, int i) { return static_cast<std::uint8_t>(c >> (8 * i)); }

// Key arithmetic saturates: a level or an order at an absurd price has a saturated key, and the
// ladder must show it at the end of the key range rather than wrap around.
constexpr std::int64_t kKeyMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kKeyMin = std::numeric_limits<std::int64_t>::min();

std::int64_t sat_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum overflows only when both terms have the same sign, so the sign of `b` tells which end
    // was passed.
    return b > 0 ? kKeyMax : kKeyMin;
}

std::int64_t sat_sub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    // A difference overflows upward only when a negative number is subtracted.
    return b < 0 ? kKeyMax : kKeyMin;
}

std::int64_t sat_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    // Different signs mean the true product is negative, so it saturates at the low end.
    return (a < 0) != (b < 0) ? kKeyMin : kKeyMax;
}

// Multiples of a positive step at or below / at or above the key; at the ends of the key range the
// nearest multiple within it.
std::int64_t floor_to_step(std::int64_t key, std::int64_t step) {
    std::int64_t q = key / step;
    // Division truncates toward zero, so a negative key with a remainder needs one step more: -7
    // by 5 gives -1, then -2, so -10. At the low end the extra step is left out, as the product
    // would overflow.
    if (key % step < 0 && q > kKeyMin / step) --q;
    return q * step;
}

std::int64_t ceil_to_step(std::int64_t key, std::int64_t step) {
    std::int64_t q = key / step;
    // For 7 by 5 this gives 2, so 10; -7 gives -5 without a correction.
    if (key % step > 0 && q < kKeyMax / step) ++q;
    return q * step;
}

// (a + b) / 2 truncated toward zero, without the sum overflowing near the saturated top key.
std::int64_t truncated_mean(std::int64_t a, std::int64_t b) {
    // Halving first drops the remainders, and the switch puts them back. For -3 and 8 the halves
    // add up to 3 and the remainders to -1; the true mean is 2.5, so the result is 2.
    const std::int64_t m = a / 2 + b / 2;
    switch (a % 2 + b % 2) {
        case 2: return m + 1;
        case -2: return m - 1;
        case 1: return m < 0 ? m + 1 : m;
        case -1: return m > 0 ? m - 1 : m;
        default: return m;
    }
}

double key_price(std::int64_t key) { return static_cast<double>(key) / kUnitsPerPrice; }

// Sum of the sizes at keys in [from, to].
double range_sum(const BookSide& side, std::int64_t from, std::int64_t to) {
    // The binary search needs the side sorted by rising key. A range without levels sums to 0.
    auto it = std::lower_bound(side.begin(), side.end(), from,
                               [](const BookLevel& l, std::int64_t k) { return l.key < k; });
    double sum = 0;
    for (; it != side.end() && it->key <= to; ++it) sum += it->size;
    return sum;
}

// The own orders that fall into one ladder row: their total quantity, their side, and copies kept
// for cancelling.
struct RowOrders {
    double qty = 0;
    bool is_buy = false;
    std::vector<OrderRow> orders;
};

LadderRect intersect(const LadderRect& a, const LadderRect& b) {
    // Rectangles that do not overlap give an inverted one, with x1 below x0 or y1 below y0.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool pointer_in(const LadderPointer& p, const LadderRect& clip, const LadderRect& r) {
    // A missing coordinate means no hit. The clip is tested too, so a part of a cell that is cut
    // off from view does not react.
    return p.x && p.y && clip.contains(*p.x, *p.y) && r.contains(*p.x, *p.y);
}

double contract_size_of(const LadderFrameInput& in) {
    // Without instrument data a contract counts as one coin.
    return in.instrument ? in.instrument->contract_size : 1.0;
}

LadderFrame empty_frame(LadderFrame frame, const LadderFrameInput& in, std::string message) {
    PaintList paint{frame.paint};
    const LadderRect& body = in.body;
    // Painted before the message is moved into the frame, since a moved-from string would lose the
    // text.
    paint.text((body.x0 + body.x1) / 2, (body.y0 + body.y1) / 2, message, in.colours.dimmed_text, 14,
               TextAnchor::Centre);
    frame.empty_message = std::move(message);
    return frame;
}

void clamp_leverage(LadderColumn& column, const InstrumentInfo* instrument) {
    // Until the instrument is known the cap is 20; an instrument with a maximum of 0 allows 1.
    const std::uint32_t max_leverage = instrument ? std::max<std::uint32_t>(instrument->max_leverage, 1) : 20;
    column.leverage = column.leverage == 0 ? 1 : std::min(column.leverage, max_leverage);
}

// The column's own position, the last trade's price and the position's P&L at that price.
struct Holding {
    // Points into the caller's positions, so a Holding must not outlive that span.
    const PositionRow* position = nullptr;
    std::optional<double> last_price;
    double pnl = 0;
};

Holding find_holding(const LadderColumn& column, std::span<const PositionRow> positions,
                     const BookState& book) {
    Holding h;
    h.last_price = book.last_trade ? std::optional<double>(book.last_trade->first) : std::nullopt;
    for (const PositionRow& p : positions) {
        if (p.connection_id == column.connection_id && p.symbol == column.symbol) {
            h.position = &p;
            // The first match on connection and symbol is used.
            break;
        }
    }
    if (h.position && h.last_price) {
        // Entry 100, last 103 and size 2 give +6 for a long and, after the negation, -6 for a
        // short.
        h.pnl = (*h.last_price - h.position->entry_price) * h.position->size;
        if (!h.position->is_long) h.pnl = -h.pnl;
        h.pnl += 0.0;  // a flat short negates 0 into -0, which would print as "+-0.00$"
    }
    return h;
}

// Rows and centring: the best prices' rows, and the top row that centres them when the column has
// none yet or follows the price and drifted more than two rows away.
void place_rows(LadderColumn& column, const BookState& book, const LadderRect& body, LadderGeometry& g) {
    // Later code divides by the step, so it must be at least 1.
    const std::int64_t step = std::max<std::int64_t>(column.row_step_key, 1);
    g.step = step;
    // A very low body still gets six rows, which then reach below its bottom edge.
    g.rows = std::max(static_cast<int>(std::floor((body.y1 - body.y0) / kLadderRowHeight)), 6);
    // Each best price goes to the row that sums it: with step 10 an ask at 101 lands in row 110
    // and a bid at 99 in row 90. Both sides must be non-empty, which ladder_frame checks before
    // the call.
    g.ask_row = ceil_to_step(book.asks.begin()->key, step);
    g.bid_row = floor_to_step(std::prev(book.bids.end())->key, step);
    std::int64_t centre = truncated_mean(g.ask_row, g.bid_row);
    centre -= centre % step;
    // Brings the centre onto the row grid. Rows 110 and 90 give 100; with 20 rows of step 10 the
    // top key is then 100 + 10 * 10 = 200.
    const std::int64_t target = sat_add(centre, sat_mul(g.rows / 2, step));
    std::int64_t drift = 0;
    // A difference too large for the key type counts as far. Up to two rows of drift are
    // tolerated, so the ladder does not jump with each small move.
    const bool far = __builtin_sub_overflow(target, column.top_price_key, &drift) ||
                     drift > sat_mul(2, step) || drift < -sat_mul(2, step);
    if (column.top_price_key == 0 || (column.follow_price && far)) column.top_price_key = target;
}

// The wheel over the body scrolls whole rows and keeps the fraction for later; a scroll ends following
// the price.
void scroll_by_wheel(LadderColumn& column, const LadderPointer& pointer, const LadderRect& clip,
                     const LadderRect& body, const LadderGeometry& g) {
    if (!pointer_in(pointer, clip, body)) return;
    double sum = 0;
    for (const WheelEvent& e : pointer.wheel) {
        switch (e.unit) {
            case WheelUnit::Points: sum += e.delta / kLadderRowHeight; break;
            // One line scrolls three rows and one page half the visible rows, so a page on a
            // ladder of 20 rows is 10 rows.
            case WheelUnit::Lines: sum += e.delta * 3.0; break;
            case WheelUnit::Pages: sum += e.delta * static_cast<float>(g.rows) * 0.5; break;
        }
    }
    if (sum == 0) return;
    column.scroll_remainder += static_cast<float>(sum);
    // With 0.4 kept from before and 0.7 new, the sum 1.1 scrolls one row and about 0.1 stays for
    // the next event.
    const float whole = std::trunc(column.scroll_remainder);
    if (whole == 0) return;
    column.scroll_remainder -= whole;
    // A positive delta raises the top key, which brings higher prices into view.
    column.top_price_key = sat_add(column.top_price_key, sat_mul(static_cast<std::int64_t>(whole), g.step));
    // Otherwise place_rows would pull the ladder back to the centre once it is more than two rows
    // away.
    column.follow_price = false;
}

// The widths of the ladder's cells and where the ladder and the inner divider stand. The price column
// is measured on the widest digit so that it does not jitter with the price.
void lay_out(LadderColumn& column, const LadderFrameInput& in, LadderGeometry& g) {
    std::string widest = format_price_key(column.top_price_key, column.price_decimals, true);
    for (char& ch : widest)
        if (ch >= '0' && ch <= '9') ch = '8';
    // The width only grows from frame to frame, so the cells stay still when a price loses a
    // digit.
    column.price_col_width = std::max(column.price_col_width, in.measure(widest, 12.5f) + 10);

    const LadderRect& body = in.body;
    const float width = body.x1 - body.x0;
    // The 35% cap is applied last and beats the minimum of 48: a body 100 wide gets a price cell
    // of at most 35.
    g.price_width = std::min(std::max(column.price_col_width, 48.0f), 0.35f * width);
    // A fifth of the body, held between 40 and 72; the dragged extra is added afterwards and so
    // may exceed 72.
    g.volume_width = std::min(std::max(0.2f * width, 40.0f), 72.0f) + column.volume_extra_width;
    // The ladder is laid out from the right edge, so in a narrow body this can fall left of the
    // body; free_width then stays at 0.
    g.ladder_left = body.x1 - (g.price_width + g.volume_width + kOrderCellWidth);
    g.free_width = std::max(g.ladder_left - body.x0, 0.0f);
    g.divider_x = body.x0 + column.divider_ratio * g.free_width;
    g.bottom = body.y0 + static_cast<float>(g.rows) * kLadderRowHeight;
}

// Dividers and the order-size box beside the inner one; a drag's new values take effect on the next
// frame.
void drag_dividers(LadderColumn& column, const LadderFrameInput& in, const LadderRect& clip,
                   LadderFrame& frame) {
    const LadderGeometry& g = frame.geometry;
    const LadderRect& body = in.body;
    const float left = g.ladder_left;
    const float width = body.x1 - body.x0;
    // The grab areas reach 4 to each side of their line, so the thin lines are easier to catch.
    frame.inner_divider_hit = {g.divider_x - 4, body.y0, g.divider_x + 4, g.bottom};
    frame.ladder_divider_hit = {left - 4, body.y0, left + 4, g.bottom};
    // The cursor keeps its shape during a drag even when the pointer leaves the strip.
    frame.resize_cursor = in.pointer.drag != LadderDrag::None ||
                          pointer_in(in.pointer, clip, frame.inner_divider_hit) ||
                          pointer_in(in.pointer, clip, frame.ladder_divider_hit);
    switch (in.pointer.drag) {
        case LadderDrag::None: break;
        case LadderDrag::InnerDivider:
            // Dividing by a width near zero would throw the ratio to one of its ends. With 200
            // free, a drag of 20 adds 0.1.
            if (g.free_width > 1)
                column.divider_ratio =
                    std::clamp(column.divider_ratio + in.pointer.drag_dx / g.free_width, 0.0f, 0.9f);
            break;
        case LadderDrag::LadderDivider:
            // Dragging left has a negative dx and widens the volume cell. The extra ranges from 0
            // to half the body's width.
            column.volume_extra_width = std::min(
                std::max(column.volume_extra_width - in.pointer.drag_dx, 0.0f), std::max(0.5f * width, 0.0f));
            break;
    }
    frame.order_size_box = {g.divider_x + 4, body.y0,
                            g.divider_x + 4 + std::min(0.45f * (left - g.divider_x), 72.0f), g.bottom - 4};
}

// The trades tape and the cluster columns left of the ladder, then the inner divider's line.
void paint_side_panes(const LadderColumn& column, const LadderFrameInput& in, const BookState& book,
                      const LadderGeometry& g, PaintList& paint) {
    const double contract_size = contract_size_of(in);
    // The side panes get the ladder's own top key, step and row count, so a trade or cluster lines
    // up with the row of its price.
    const PaneLayout panes{in.body,  column.top_price_key, g.step,       g.rows,
                           g.bottom, g.divider_x,          g.ladder_left};
    const std::vector<TapeMark> marks =
        tape_marks(book.trades, panes, column.tick, contract_size, in.settings.circle_gap_px);
    paint_tape(panes, marks, in.colours, paint);
    const std::vector<ClusterColumn> clusters =
        cluster_columns(book.clusters, panes, in.settings, contract_size);
    paint_clusters(panes, clusters, in.colours, in.utc_offset_hours, paint);
    paint.line(g.divider_x, in.body.y0, g.divider_x, g.bottom, in.colours.grid, 2);
}

using RowOrderMap = std::unordered_map<std::int64_t, RowOrders>;

// Own orders by row: buys at or below their price, sells at or above, as the book's sides.
RowOrderMap bucket_own_orders(const LadderColumn& column, std::span<const OrderRow> orders,
                              std::int64_t step) {
    RowOrderMap row_orders;
    for (const OrderRow& o : orders) {
        if (o.connection_id != column.connection_id || o.symbol != column.symbol) continue;
        std::int64_t key = price_key(o.price);
        // Adding step - 1 before rounding down rounds up: with step 10 a sell at 101 becomes 110,
        // one at 110 stays there, and a buy at 109 goes to 100. The addition saturates at the top
        // of the key range.
        if (o.side.size() >= 4 && o.side.starts_with("SELL")) key = sat_add(key, step - 1);
        auto [it, added] = row_orders.try_emplace(floor_to_step(key, step));
        // The first order in a row sets the row's side; later ones only add to the quantity and
        // the list.
        if (added) it->second.is_buy = o.side.starts_with("BUY");
        // A quantity that cannot be read adds 0, yet the order is still stored below and is
        // cancelled with its row.
        it->second.qty += parse_decimal(o.qty_text).value_or(0.0);
        it->second.orders.push_back(o);
    }
    return row_orders;
}

// The position band runs from the entry row to the last price's row, in the colour of the P&L.
struct PositionBand {
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::int64_t entry_row = 0;
    std::uint32_t colour = 0;
};

std::optional<PositionBand> position_band(const Holding& h, std::int64_t step, const LadderColours& c) {
    // Without a last trade there is no second end to draw to.
    if (!h.position || !h.last_price) return std::nullopt;
    const std::int64_t e = price_key(h.position->entry_price);
    const std::int64_t l = price_key(*h.last_price);
    // Both ends are cut to multiples of the step, so that paint_row_fills can compare them with
    // row keys exactly.
    const std::int64_t entry_row = e - e % step;
    const std::int64_t last_row = l - l % step;
    return PositionBand{std::min(entry_row, last_row), std::max(entry_row, last_row), entry_row,
                        h.pnl >= 0 ? c.profit : c.loss};
}

// What every row of one frame reads.
struct RowScene {
    // These are references into ladder_frame's arguments and locals, so a scene is valid only
    // during that call.
    const LadderColumn& column;
    const LadderFrameInput& in;
    const BookState& book;
    const LadderRect& clip;
    const LadderGeometry& g;
    double contract_size = 1.0;
    // The x edges of the ladder's cells.
    float left = 0, price_x0 = 0, price_x1 = 0, right = 0;
};

RowScene row_scene(const LadderColumn& column, const LadderFrameInput& in, const BookState& book,
                   const LadderRect& clip, const LadderGeometry& g) {
    RowScene s{column, in, book, clip, g};
    s.contract_size = contract_size_of(in);
    s.left = g.ladder_left;
    s.right = in.body.x1;
    // From left to right the cells are volume, price and own orders; the last takes what remains
    // up to the right edge.
    s.price_x0 = s.left + g.volume_width;
    s.price_x1 = s.price_x0 + g.price_width;
    return s;
}

// Row k's price, place and volumes, and whether the pointer is over it.
LadderRow measure_row(const RowScene& s, int k) {
    LadderRow row;
    // Prices fall from top to bottom: top key 200 and step 10 put 170 in row 3.
    row.key = sat_sub(s.column.top_price_key, sat_mul(k, s.g.step));
    row.y0 = s.in.body.y0 + static_cast<float>(k) * kLadderRowHeight;
    const std::int64_t key = row.key;
    const std::int64_t step = s.g.step;
    if (key >= s.g.ask_row) {
        // An ask row covers the prices just below and at its key, a bid row those at and just
        // above it. With step 10, ask row 110 sums 101 to 110 and bid row 90 sums 90 to 99, so no
        // level counts twice. Rows between the two sides keep a sum of 0.
        row.size_sum = range_sum(s.book.asks, sat_add(key, 1 - step), key);
    } else if (key <= s.g.bid_row) {
        row.size_sum = range_sum(s.book.bids, key, sat_add(key, step - 1));
    }
    row.display_volume =
        row.size_sum * (s.in.settings.volumes_in_usd ? key_price(key) * s.contract_size : s.contract_size);
    // Price times size whatever unit is displayed, because the bar thresholds are compared with
    // this value.
    row.notional = static_cast<double>(key) * row.size_sum * s.contract_size / kUnitsPerPrice;
    // The hover area ends at the price cell, so a click on the cancel cross does not also place an
    // order.
    const LadderRect row_widget{s.left, row.y0, s.price_x1, row.y0 + kLadderRowHeight};
    row.hovered = pointer_in(s.in.pointer, s.clip, row_widget);
    return row;
}

// The best ask's or bid's row across the ladder, and the position band over the price cell.
void paint_row_fills(const RowScene& s, const LadderRow& row, bool is_ask_row, bool is_bid_row,
                     const std::optional<PositionBand>& band, PaintList& paint) {
    const LadderColours& c = s.in.colours;
    const float y0 = row.y0;
    if (is_ask_row) paint.fill(s.left, y0, s.right, y0 + kLadderRowHeight, c.best_ask);
    if (is_bid_row) paint.fill(s.left, y0, s.right, y0 + kLadderRowHeight, c.best_bid);
    // Both ends belong to the band; the entry row is drawn stronger so that it stands out.
    if (band && row.key >= band->low && row.key <= band->high)
        paint.fill(s.price_x0, y0, s.price_x1, y0 + kLadderRowHeight,
                   fade_colour(band->colour, row.key == band->entry_row ? 0.9 : 0.4));
}

// A row of own orders takes the whole row's colour; any other row gets its side's cell and a bar for
// its notional. The volume text is white wherever the bar or the colour behind it asks for it.
void paint_volume_cell(const RowScene& s, const LadderRow& row, bool best_row, const std::string& volume_text,
                       PaintList& paint) {
    const LadderColours& c = s.in.colours;
    const LadderViewSettings& settings = s.in.settings;
    const float left = s.left;
    const float y0 = row.y0;
    const float yc = y0 + 8.5f;
    if (row.has_orders) {
        paint.fill(left, y0, s.right, y0 + kLadderRowHeight, row.orders_buy ? kOwnBuyRow : kOwnSellRow);
        if (!volume_text.empty()) paint.text(left + 4, yc, volume_text, kLadderWhite, 12);
        // An own-order row gets no side cell and no bar, as its fill already covers the full
        // width.
        return;
    }
    if (volume_text.empty()) return;
    const float bar_room = s.g.volume_width - 2;
    float bar = 0;
    std::uint32_t bar_colour = c.volume;
    if (row.notional >= settings.density_from) {
        bar = bar_room;
        bar_colour = c.big_volume;
    } else if (row.notional >= settings.bar_min_volume) {
        bar = static_cast<float>(row.notional / settings.density_from) * bar_room;
    }
    // A best row already has its own fill from paint_row_fills, which the side's cell would hide.
    if (!best_row)
        paint.fill(left + 1, y0 + 1, left + s.g.volume_width - 1, y0 + 16,
                   row.key < s.g.ask_row ? c.bids : c.asks);
    if (bar > 0) paint.fill(left + 1, y0 + 1, left + 1 + bar, y0 + 16, bar_colour);
    std::uint32_t text_colour = c.text;
    if (row.notional >= settings.density_from) {
        text_colour = kLadderWhite;
    } else if (bar >= s.in.measure(volume_text, 12) + 8) {
        text_colour = c.bg;
    }
    paint.text(left + 4, yc, volume_text, text_colour, 12);
}

// The price, over the hover fill when the pointer is on the row.
void paint_price_cell(const RowScene& s, const LadderRow& row, bool best_row, const std::string& volume_text,
                      PaintList& paint) {
    const float y0 = row.y0;
    const float yc = y0 + 8.5f;
    std::uint32_t price_colour = (best_row || row.has_orders) ? kLadderWhite : s.in.colours.text;
    if (row.hovered) {
        paint.fill(s.left, y0, s.right, y0 + kLadderRowHeight, kHoverFill);
        // The hover fill has just covered the volume, so it is drawn a second time.
        if (!volume_text.empty()) paint.text(s.left + 4, yc, volume_text, kLadderWhite, 12);
        price_colour = kHoverPriceText;
    }
    paint.text(s.price_x0 + 5, yc, format_price_key(row.key, s.column.price_decimals, true), price_colour,
               12.5f);
}

// The own orders' quantity box and the cancel cross, which cancels every order of the row on a click.
void paint_order_cell(const RowScene& s, const LadderRow& row, const RowOrders& orders, LadderFrame& frame,
                      PaintList& paint) {
    const float right = s.right;
    const float y0 = row.y0;
    const float yc = y0 + 8.5f;
    const float box_x0 = s.price_x1 + 2;
    // Ends one unit before the cancel cell, which leaves a gap between the two.
    paint.fill(box_x0, y0 + 1, right - 19, y0 + 16, row.orders_buy ? kOwnBuyBox : kOwnSellBox);
    paint.text(box_x0 + 4, yc, format_trimmed_decimal(row.order_qty), kLadderBlack, 12);
    const LadderRect cancel_cell{right - kCancelCellWidth, y0 + 1, right, y0 + 16};
    if (pointer_in(s.in.pointer, s.clip, cancel_cell)) {
        paint.fill(right - kCancelCellWidth, y0, right, y0 + kLadderRowHeight, kCancelHover);
        frame.tooltip = "отменить ордер(а) на этой цене";
        if (s.in.pointer.primary_click) {
            // Appends to the result, so the list must not be assumed empty.
            frame.result.cancel_orders.insert(frame.result.cancel_orders.end(), orders.orders.begin(),
                                              orders.orders.end());
        }
    }
    const float cx = right - 9;
    paint.line(cx - 4.5f, yc - 4.5f, cx + 4.5f, yc + 4.5f, kCancelCross, 2.2f);
    paint.line(cx + 4.5f, yc - 4.5f, cx - 4.5f, yc + 4.5f, kCancelCross, 2.2f);
}

// Left of the hovered row, its distance from the best price on its side in percent; a click there
// buys, a secondary click sells, at the row's price.
void paint_hover_offset(const RowScene& s, const LadderRow& row, LadderFrame& frame, PaintList& paint) {
    const std::int64_t key = row.key;
    const float left = s.left;
    const float y0 = row.y0;
    const float yc = y0 + 8.5f;
    // Rows below the best ask, including those inside the spread, are measured from the bid, the
    // rest from the ask. With bid row 100 and ask row 110, row 105 shows 5,00%, and either best
    // row shows zero.
    const std::int64_t reference = key < s.g.ask_row ? s.g.bid_row : s.g.ask_row;
    std::int64_t from_reference = 0;
    const double offset = __builtin_sub_overflow(key, reference, &from_reference)
                              ? static_cast<double>(key) - static_cast<double>(reference)
                              : static_cast<double>(from_reference);
    // The lower bound of 1 prevents a division by zero or by a negative reference.
    const double percent = offset / static_cast<double>(std::max<std::int64_t>(reference, 1)) * 100.0;
    std::string label = printf_text("%.2f%%", percent);
    std::replace(label.begin(), label.end(), '.', ',');
    const float box_x0 = left - std::max(s.in.measure(label, 13) + 16, 84.0f);
    paint.fill(box_x0, y0, left + 2, y0 + kLadderRowHeight, kHoverFill);
    paint.text(box_x0 + 6, yc, std::move(label), kLadderWhite, 13);
    // If both buttons click in one frame, the buy is taken.
    if (s.in.pointer.primary_click) {
        frame.result.place_order = std::pair{OrderIntent::BuyOpen, key_price(key)};
    } else if (s.in.pointer.secondary_click) {
        frame.result.place_order = std::pair{OrderIntent::SellOpen, key_price(key)};
    }
}

// The ladder's background, then each row top to bottom, then the cell borders over them.
void paint_rows(const RowScene& s, const RowOrderMap& own_orders, const std::optional<PositionBand>& band,
                LadderFrame& frame, PaintList& paint) {
    const LadderColours& c = s.in.colours;
    const LadderRect& body = s.in.body;
    const float bottom = s.g.bottom;
    paint.fill(s.left, body.y0, s.right, bottom, c.bg2);
    for (int k = 0; k < s.g.rows; ++k) {
        LadderRow row = measure_row(s, k);
        const bool is_ask_row = row.key == s.g.ask_row;
        // When best ask and best bid share a row, it is painted as the ask row only.
        const bool is_bid_row = !is_ask_row && row.key == s.g.bid_row;
        paint_row_fills(s, row, is_ask_row, is_bid_row, band, paint);
        const auto own = own_orders.find(row.key);
        // Set before the cells are painted, because the volume and price cells choose their
        // colours by has_orders.
        if (own != own_orders.end()) {
            row.has_orders = true;
            row.orders_buy = own->second.is_buy;
            row.order_qty = own->second.qty;
        }
        std::string volume_text;
        if (row.display_volume > 0) volume_text = format_volume_short(row.display_volume);
        paint_volume_cell(s, row, is_ask_row || is_bid_row, volume_text, paint);
        paint_price_cell(s, row, is_ask_row || is_bid_row, volume_text, paint);
        if (row.has_orders) paint_order_cell(s, row, own->second, frame, paint);
        // Comes after the cells so that the offset box, which reaches 2 into the ladder, lies over
        // them.
        if (row.hovered) paint_hover_offset(s, row, frame, paint);
        // Stored last, once the row's order fields are filled in.
        frame.rows.push_back(row);
    }
    paint.line(s.price_x0, body.y0, s.price_x0, bottom, c.grid, 1);
    paint.line(s.price_x1, body.y0, s.price_x1, bottom, c.grid, 1);
    paint.line(s.right - 1, body.y0, s.right - 1, bottom, c.grid, 2);
    paint.line(s.left + 1.5f, body.y0, s.left + 1.5f, bottom, blend_colour(c.grid, c.text, 0.45), 3);
}

// The bar along the body's bottom: entry price, side and value, P&L; its tooltip tells the rest.
void paint_position_bar(const LadderColumn& column, const LadderFrameInput& in, const LadderRect& clip,
                        const Holding& h, LadderFrame& frame, PaintList& paint) {
    // The caller must have found a position; the pointer is not checked here.
    const PositionRow& position = *h.position;
    const LadderColours& c = in.colours;
    const LadderRect& body = in.body;
    const double pnl = h.pnl;
    const LadderRect bar{body.x0, body.y1 - kPositionBarHeight, body.x1, body.y1};
    frame.position_bar = bar;
    paint.fill(bar.x0, bar.y0, bar.x1, bar.y1, position.is_long ? c.buys : c.sells);
    const float third = (bar.x1 - bar.x0) / 3;
    paint.line(bar.x0 + third, bar.y0, bar.x0 + third, bar.y1, c.bg, 1);
    paint.line(bar.x0 + 2 * third, bar.y0, bar.x0 + 2 * third, bar.y1, c.bg, 1);
    const float yc = (bar.y0 + bar.y1) / 2;
    const std::int64_t entry_key = price_key(position.entry_price);
    paint.text(bar.x0 + third / 2, yc, format_price_key(entry_key, column.price_decimals, true), kLadderWhite,
               16, TextAnchor::Centre);
    // Before the first trade the entry price stands in, so the value can still be shown.
    const double value = h.last_price.value_or(position.entry_price) * position.size;
    paint.text(bar.x0 + 1.5f * third, yc,
               std::string(position.is_long ? "L " : "S ") + format_volume_short(value) + "$", kLadderWhite,
               16, TextAnchor::Centre);
    // printf writes the minus itself; only the plus has to be added, and zero gets one too.
    paint.text(bar.x0 + 2.5f * third, yc, std::string(pnl >= 0 ? "+" : "") + printf_text("%.2f$", pnl),
               pnl >= 0 ? c.profit : c.loss, 16, TextAnchor::Centre);
    if (pointer_in(in.pointer, clip, bar)) {
        frame.tooltip =
            std::string(position.is_long ? "LONG" : "SHORT") + " " + format_trimmed_decimal(position.size) +
            " монет, вход " + format_price_key(entry_key, column.price_decimals, false) + ", плечо " +
            position.leverage + "x, ликвидация " +
            format_price_key(price_key(position.liquidation_price), column.price_decimals, false) +
            "\nSpace (мышь над колонкой) — закрыть по рынку";
    }
}

}  // namespace

std::uint32_t fade_colour(std::uint32_t c, double f) {
    // All four bytes are scaled, the fourth included, unlike in blend_colour.
    return ladder_rgba(clamp_byte(byte_of(c, 0) * f), clamp_byte(byte_of(c, 1) * f),
                       clamp_byte(byte_of(c, 2) * f), clamp_byte(byte_of(c, 3) * f));
}

std::uint32_t blend_colour(std::uint32_t a, std::uint32_t b, double f) {
    auto mix = [&](int i) {
        // The bytes are promoted to int, so a difference below zero is kept: 100 and 200 at 0.45
        // give 145, and 200 and 100 give 155.
        const double v = byte_of(a, i) + (byte_of(b, i) - byte_of(a, i)) * f;
        return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0));  // round: half away from 0
    };
    // The fourth byte is fixed at 255 and those of `a` and `b` are ignored.
    return ladder_rgba(mix(0), mix(1), mix(2), 255);
}

LadderFrame ladder_frame(LadderColumn& column, const LadderFrameInput& in) {
    LadderFrame frame;
    // A disabled connection is reported before a missing symbol, and neither case changes the
    // column.
    if (!in.connection_enabled)
        return empty_frame(std::move(frame), in, "подключение отключено\nНастройки → Подключения");
    if (column.symbol.empty())
        return empty_frame(std::move(frame), in, "монета не выбрана\nнажми «выбрать монету» сверху");

    clamp_leverage(column, in.instrument);
    static const BookState kNoBook;
    // A missing book is treated as an empty one and so ends in the waiting message below.
    const BookState& book = in.book ? *in.book : kNoBook;
    const Holding holding = find_holding(column, in.positions, book);
    // Set before the empty-book return, so that frame still carries the P&L.
    if (holding.position) frame.pnl = holding.pnl;
    if (book.bids.empty() || book.asks.empty())
        return empty_frame(std::move(frame), in, "waiting for market data...");

    LadderGeometry& g = frame.geometry;
    const LadderRect clip = intersect(in.clip, in.body);
    // The wheel has to come after the centring, which would otherwise override a scroll, and
    // lay_out after both, since it measures the text of the final top key.
    place_rows(column, book, in.body, g);
    scroll_by_wheel(column, in.pointer, clip, in.body, g);
    lay_out(column, in, g);
    // Comes after lay_out, because the new ratio and width are stored in the column and this
    // frame's geometry is already fixed.
    drag_dividers(column, in, clip, frame);

    PaintList paint{frame.paint};
    paint_side_panes(column, in, book, g, paint);
    const RowOrderMap own_orders = bucket_own_orders(column, in.orders, g.step);
    paint_rows(row_scene(column, in, book, clip, g), own_orders, position_band(holding, g.step, in.colours),
               frame, paint);
    // Painted last, so the bar covers the lowest rows.
    if (holding.position) paint_position_bar(column, in, clip, holding, frame, paint);
    return frame;
}

}  // namespace dudovevo
