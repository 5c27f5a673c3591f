/*
 * Turns recent trades and per-minute volume cells into two panes: a tape of circles and columns of
 * row bars. Each pane works in two stages: tape_marks and cluster_columns compute positions and
 * sums, then paint_tape and paint_clusters draw them. Prices are integer keys of 1e8 units and a
 * row covers layout.step of them, so both stages of a pane need the same PaneLayout or the marks
 * and bars land on the wrong rows.
 */
#include "ladder/tape_clusters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "ladder/ladder_format.hpp"

namespace dudovevo {

namespace {

constexpr double kUnitsPerPrice = 1e8;
constexpr std::uint32_t kRoundNumberLine = ladder_rgba(121, 121, 121);
constexpr float kMinRadius = 6.0f;
constexpr float kRadiusRange = 12.0f;
// Marks this far outside the pane are not painted; the margins let a mark that only pokes in show.
constexpr float kMarkMarginY = 40.0f;
constexpr float kMarkMarginLeft = 30.0f;
constexpr float kLinkMarginLeft = 40.0f;
constexpr int kOutlineHalf = 24;  // 25 points down the right side, 23 back up the left
constexpr float kBandHeight = 16.0f;
constexpr float kBandsTop = 51.0f;  // above the bottom: three bands of 16 px and 1 px apart
constexpr float kClusterText = 11.0f;
// Typed-in widths may fall outside the slider's range; narrower columns than this make no sense.
constexpr float kMinClusterWidth = 1.0f;
// Longer intervals than this would overflow the millisecond arithmetic.
constexpr std::uint64_t kMaxClusterMinutes = 1'000'000'000;

// Division in C++ truncates toward zero, so an inexact quotient of operands with opposite signs is
// lowered by one: floor_div(-1, 60000) is -1, not 0. Without this the intervals on both sides of
// time 0 would merge into one. b must not be zero.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

float row_centre(const PaneLayout& layout, int k) {
    return layout.body.y0 + static_cast<float>(k) * kLadderRowHeight + kLadderRowHeight / 2;
}

// A mark stretched between two prices: a circle's halves pulled apart, flatter-sided the longer it is.
std::vector<LadderPoint> stretched_outline(float x, float mid, float r, float h) {
    // k rises from 0 at h = r to 1 at h = 3r and stays there, taking the exponent e from 0.5 (a
    // true circle) to 1 (a parabola). With r = 10 and h = 20, k is 0.5 and e is 0.75.
    const double k = std::min((h / r - 1.0) * 0.5, 1.0);
    const double e = 0.5 * k + 0.5;
    auto width = [e](double t) { return std::pow(std::max(1.0 - t * t, 0.0), e); };
    std::vector<LadderPoint> points;
    points.reserve(2 * kOutlineHalf);
    for (int i = 0; i <= kOutlineHalf; ++i) {
        const double t = 2.0 * i / kOutlineHalf - 1.0;
        points.push_back({x + static_cast<float>(width(t) * r), mid + static_cast<float>(t * h)});
    }
    // The outline has zero width at i = 0 and i = 24, and the first loop already added both
    // points, so the way back leaves them out.
    for (int i = kOutlineHalf - 1; i >= 1; --i) {
        const double t = 2.0 * i / kOutlineHalf - 1.0;
        points.push_back({x - static_cast<float>(width(t) * r), mid + static_cast<float>(t * h)});
    }
    return points;
}

}  // namespace

std::vector<TapeMark> tape_marks(const TradeRing& trades, const PaneLayout& layout, double tick,
                                 double contract_size, float circle_gap_px) {
    // The size is compared first because the subtraction is unsigned and would wrap on a short
    // tape. With 1000 trades the tape starts at index 400.
    const std::size_t first = trades.size() > kTapeTrades ? trades.size() - kTapeTrades : 0;
    std::vector<TapeMark> marks;
    marks.reserve(trades.size() - first);
    double smallest = std::numeric_limits<double>::infinity();
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = first; i < trades.size(); ++i) {
        const double v = trades[i].price * trades[i].size * contract_size;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    // Without trades the extremes are still infinite and marks.back() below would be undefined.
    if (first == trades.size()) return marks;

    // A log scale spanning at least e² of values, so that a tape of near-equal trades stays small.
    const double lmin = std::log(std::max(smallest, 1.0));
    const double lmax = std::log(std::max(largest, 1.0));
    // The added 2 also keeps the divisor top - lmin from reaching zero when all values are equal.
    // For values 1000 and 1100, lmin is 6.91 and top 8.91, so the larger trade gets a radius of
    // about 6.57 instead of the full 18.
    const double top = std::max(lmax, lmin + 2);
    const auto step = static_cast<double>(layout.step);
    // Prices are not snapped to rows: with a top key at price 100 and a step of 1, a trade at 98.5
    // sits one and a half rows below the top row's centre.
    auto y_of = [&](double price) {
        return static_cast<float>((static_cast<double>(layout.top_key) - price * kUnitsPerPrice) / step *
                                      kLadderRowHeight +
                                  layout.body.y0 + kLadderRowHeight / 2);
    };

    // Half a tick as the threshold ignores floating-point noise between equal prices, yet still
    // accepts a one-tick move that came out slightly short.
    const double half_tick = tick * 0.5;
    std::optional<double> last_buy;
    std::optional<double> last_sell;
    for (std::size_t i = first; i < trades.size(); ++i) {
        const TradePrint& t = trades[i];
        TapeMark m;
        m.value = t.price * t.size * contract_size;
        m.is_buy = t.is_buy != 0;
        m.radius = static_cast<float>(
            std::clamp((std::log(std::max(m.value, 1.0)) - lmin) / (top - lmin), 0.0, 1.0) * kRadiusRange +
            kMinRadius);
        m.y = y_of(t.price);
        m.y_from = m.y;
        // A move in the trade's own direction stretches its mark back to the previous price of its side.
        std::optional<double>& previous = m.is_buy ? last_buy : last_sell;
        // The first trade of a side has nothing to stretch from. A buy at 100 after a buy at 98
        // reaches back to 98, while a buy at 97 after it stays a plain circle.
        if (previous) {
            const double move = m.is_buy ? t.price - *previous : *previous - t.price;
            if (move >= half_tick) m.y_from = y_of(*previous);
        }
        // This writes through the reference into last_buy or last_sell, and does so for moves
        // against the side too, so the next trade is measured from its direct predecessor on that
        // side.
        previous = t.price;
        marks.push_back(m);
    }

    // The newest mark sits by the ladder; older ones line up to its left.
    float x = layout.ladder_left - 8 - marks.back().radius;
    marks.back().x = x;
    // The test runs before the decrement, so the unsigned index goes from size - 2 down to 0, and
    // a single mark skips the loop.
    for (std::size_t i = marks.size() - 1; i-- > 0;) {
        const float newer = marks[i + 1].radius;
        const float older = marks[i].radius;
        // A negative gap lets marks overlap, but their centres stay at least the larger radius
        // apart: radii 6 and 18 with a gap of -10 sum to 14, so 18 is used.
        x -= std::max(newer + older + circle_gap_px, std::max(newer, older));
        marks[i].x = x;
    }
    return marks;
}

std::string tape_label(double value) {
    const double a = std::fabs(value);
    std::string s;
    if (a >= 1'000'000) {
        s = printf_text("%.1fM", value / 1e6);
    } else if (a >= 10'000) {
        s = printf_text("%.0fK", value / 1000);
    } else if (a >= 1000) {
        s = printf_text("%.1fK", value / 1000);
    } else {
        s = printf_text("%.0f", value);
    }
    // Whole values lose their decimal here: 2,000,000 is formatted as "2.0M" and becomes "2M",
    // while 1500 keeps "1.5K".
    replace_all(s, ".0K", "K");
    replace_all(s, ".0M", "M");
    return s;
}

void paint_tape(const PaneLayout& layout, std::span<const TapeMark> marks, const LadderColours& colours,
                PaintList& paint) {
    paint.push_clip({layout.divider_x, layout.body.y0, layout.ladder_left, layout.bottom});
    const std::int64_t round_step = 10 * layout.step;
    for (int k = 0; k < layout.rows; ++k) {
        const std::int64_t key = layout.top_key - k * layout.step;
        // Only rows on a multiple of ten steps get a line: with a price step of 0.1 these are 99,
        // 100, 101 and so on.
        if (key % round_step != 0) continue;
        const float y = row_centre(layout, k);
        paint.line(layout.divider_x, y, layout.ladder_left, y, kRoundNumberLine, 2);
    }

    const std::uint32_t link_colour = fade_colour(colours.text, 0.3);
    for (std::size_t i = 1; i < marks.size(); ++i) {
        const TapeMark& m = marks[i];
        // The newer mark is the right-hand end of its link, so once it is this far left the whole
        // link is out of view.
        if (m.x < layout.divider_x - kLinkMarginLeft) continue;
        paint.line(marks[i - 1].x, marks[i - 1].y, m.x, m.y_from, link_colour, 1);
    }

    for (const TapeMark& m : marks) {
        const float r = m.radius;
        // Both ends of the mark are tested, since a stretched one may have its trade price out of
        // view and still reach into the pane.
        if (std::min(m.y, m.y_from) - r > layout.bottom + kMarkMarginY) continue;
        if (m.x < layout.divider_x - kMarkMarginLeft) continue;
        if (std::max(m.y, m.y_from) + r < layout.body.y0 - kMarkMarginY) continue;
        const std::uint32_t colour = m.is_buy ? colours.buys : colours.sells;
        const float mid = (m.y + m.y_from) / 2;
        const float h = std::fabs(m.y - m.y_from) / 2 + r;
        // h - r is half the distance between the two prices on screen, so a stretch of less than
        // one pixel is drawn as a circle.
        if (h - r < 0.5f) {
            paint.circle(m.x, mid, r, colour);
        } else {
            paint.convex(stretched_outline(m.x, mid, r, h), colour);
        }
        std::string label = tape_label(m.value);
        const auto length = static_cast<float>(label.size());
        // The text is limited by height (0.9 r) and by width (1.75 r, counting 0.56 of the size
        // per character), but is at least 5. For r = 12 and "1.5K" the limits are 10.8 and 9.375,
        // so 9.375 is used.
        const float size = std::max(std::min(0.9f * r, 1.75f * r / (0.56f * length)), 5.0f);
        paint.text(m.x, mid, std::move(label), kLadderWhite, size, TextAnchor::Centre);
    }
    paint.pop_clip();
}

// The lower bound of one minute matters as much as the upper: the result is used as a divisor, and
// a setting of 0 would make it zero.
std::int64_t cluster_interval_ms(std::uint64_t cluster_minutes) {
    return static_cast<std::int64_t>(std::clamp<std::uint64_t>(cluster_minutes, 1, kMaxClusterMinutes)) *
           60'000;
}

std::int64_t cluster_interval_number(std::int64_t time_ms, std::int64_t interval_ms) {
    return floor_div(time_ms, interval_ms);
}

std::int64_t cluster_interval_start(std::int64_t number, std::int64_t interval_ms) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    // The range is checked before multiplying because signed overflow is undefined behaviour.
    if (number < lowest / interval_ms) return lowest;
    if (number > highest / interval_ms) return highest;
    return number * interval_ms;
}

int cluster_column_count(float pane_width, float cluster_width_px) {
    // A NaN width fails this comparison too and gets the minimum.
    const float width = cluster_width_px >= kMinClusterWidth ? cluster_width_px : kMinClusterWidth;
    // A 250 px pane with 80 px columns holds 3; cluster_columns then widens them to 83.3 px so
    // that they fill the pane.
    return std::max(static_cast<int>(std::floor(std::max(pane_width, 0.0f) / width)), 1);
}

std::vector<ClusterColumn> cluster_columns(const ClusterMap& clusters, const PaneLayout& layout,
                                           const LadderViewSettings& settings, double contract_size) {
    std::vector<ClusterColumn> columns;
    const float pane = layout.divider_x - layout.body.x0;
    if (!(pane >= kMinClusterPaneWidth)) return columns;
    const int n = cluster_column_count(pane, settings.cluster_width_px);
    const float c = pane / static_cast<float>(n);
    const std::int64_t interval = cluster_interval_ms(settings.cluster_minutes);
    // The newest minute in the map, not the clock, anchors the columns, so they stand still while
    // no data comes in. An empty map still yields columns, just without rows.
    const std::int64_t latest = clusters.empty() ? 0 : std::prev(clusters.end())->minute_ms;
    const std::int64_t newest = cluster_interval_number(latest, interval);
    const std::int64_t step = layout.step;
    const std::int64_t bottom_key = layout.top_key - (layout.rows - 1) * step;

    // Per visible row, top to bottom: buy, sell and whether any price of the interval fell in it.
    struct Sum {
        double buy = 0, sell = 0;
        bool collected = false;
    };
    std::vector<Sum> sums(static_cast<std::size_t>(std::max(layout.rows, 0)));
    columns.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        ClusterColumn col;
        col.start_ms = cluster_interval_start(newest - j, interval);
        col.x0 = layout.divider_x - static_cast<float>(j + 1) * c;
        col.width = c;
        std::fill(sums.begin(), sums.end(), Sum{});
        const std::int64_t end_ms = cluster_interval_start(newest - j + 1, interval);
        // The binary search relies on the map being sorted by minute. Each interval is half-open,
        // so a minute on a boundary counts only in the later one.
        auto minute =
            std::lower_bound(clusters.begin(), clusters.end(), col.start_ms,
                             [](const ClusterMinute& m, std::int64_t t) { return m.minute_ms < t; });
        for (; minute != clusters.end() && minute->minute_ms < end_ms; ++minute) {
            for (const ClusterEntry& e : (*minute).cells) {
                // The key over 1e8 is the price, which turns sizes into USD: key 200,000,000 with
                // contract size 10 makes a buy of 3 worth 60.
                const double factor = static_cast<double>(e.key) * contract_size / kUnitsPerPrice;
                const double buy = e.cell.buy * factor;
                const double sell = e.cell.sell * factor;
                col.delta += buy - sell;
                col.volume += buy + sell;
                const std::int64_t row_key = floor_div(e.key, step) * step;
                // This must come after the column totals, which include unseen prices. It also
                // keeps the index below within sums, from 0 for the top key to rows - 1 for the
                // bottom key.
                if (row_key < bottom_key || row_key > layout.top_key) continue;
                Sum& s = sums[static_cast<std::size_t>((layout.top_key - row_key) / step)];
                s.buy += buy;
                s.sell += sell;
                s.collected = true;
            }
        }
        for (int k = 0; k < layout.rows; ++k) {
            const Sum& s = sums[static_cast<std::size_t>(k)];
            if (s.collected) col.rows.push_back({layout.top_key - k * step, s.buy, s.sell});
        }
        columns.push_back(std::move(col));
    }
    return columns;
}

std::string cluster_time_label(std::int64_t start_ms, std::int64_t utc_offset_hours) {
    const std::int64_t seconds = floor_div(start_ms, 1000) + utc_offset_hours * 3600;
    // The second modulo brings times before 1970 into the day: -3600 seconds becomes 82,800, shown
    // as "23:00".
    const std::int64_t of_day = (seconds % 86'400 + 86'400) % 86'400;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(of_day / 3600),
                  static_cast<int>(of_day / 60 % 60));
    return buf;
}

void paint_clusters(const PaneLayout& layout, std::span<const ClusterColumn> columns,
                    const LadderColours& colours, std::int64_t utc_offset_hours, PaintList& paint) {
    if (columns.empty()) return;
    paint.push_clip({layout.body.x0, layout.body.y0, layout.divider_x, layout.bottom});
    const std::uint32_t separator = fade_colour(colours.grid, 0.5);
    const float bands_top = layout.bottom - kBandsTop;
    for (const ClusterColumn& col : columns) {
        const float left = col.x0;
        paint.line(left, layout.body.y0, left, layout.bottom, separator, 1);

        double largest = 0;
        // Bars are scaled to their own column's largest row, so lengths compare within a column
        // and not across columns.
        for (const ClusterRow& r : col.rows) largest = std::max(largest, r.buy + r.sell);
        for (const ClusterRow& r : col.rows) {
            const int k = static_cast<int>((layout.top_key - r.key) / layout.step);
            const float y0 = layout.body.y0 + static_cast<float>(k) * kLadderRowHeight;
            const float yc = y0 + kLadderRowHeight / 2;
            // Rows whose centre would lie under the three bands are not drawn, though they still
            // count towards the largest.
            if (yc > bands_top) continue;
            const double total = r.buy + r.sell;
            const double share = largest > 0 ? total / largest : 0;
            const float bar = std::max(static_cast<float>(share) * (col.width - 2), 2.0f);
            paint.fill(left + 1, y0 + 1, left + 1 + bar, y0 + 16,
                       r.buy >= r.sell ? colours.cluster_buy : colours.cluster_sell);
            paint.text(left + 3, yc, format_volume_short(total), colours.text, kClusterText);
        }

        const float right = left + col.width;
        const float text_x = left + 4;
        // The bands start 51, 34 and 17 px above the bottom, which leaves 1 px between them and
        // below the last.
        auto band = [&](float top, std::uint32_t fill, std::string text, std::uint32_t text_colour) {
            paint.fill(left + 1, top, right, top + kBandHeight, fill);
            paint.text(text_x, top + kBandHeight / 2, std::move(text), text_colour, kClusterText);
        };
        band(bands_top, colours.volume, format_volume_short(col.volume), colours.bg);
        band(layout.bottom - 34, col.delta >= 0 ? colours.cluster_buy : colours.cluster_sell,
             format_volume_short(col.delta), colours.text);
        band(layout.bottom - 17, colours.header, cluster_time_label(col.start_ms, utc_offset_hours),
             colours.dimmed_text);
    }
    paint.pop_clip();
}

}  // namespace dudovevo
