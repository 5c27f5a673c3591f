#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/column_ui_result.hpp"
#include "ladder/ladder_column.hpp"
#include "ladder/ladder_view_settings.hpp"
#include "market/book_state.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// Colours are packed premultiplied RGBA, red in the lowest byte (the toolkit's colour words).
constexpr std::uint32_t ladder_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

// Each of the four bytes times f, rounded and clamped.
std::uint32_t fade_colour(std::uint32_t c, double f);
// Red, green and blue of a moved toward b by f, opacity 255.
std::uint32_t blend_colour(std::uint32_t a, std::uint32_t b, double f);

// The palette slots a ladder paints with, copied from the frame's palette by the caller so that the
// model never needs the shell.
struct LadderColours {
    std::uint32_t bg = 0;
    std::uint32_t bg2 = 0;
    std::uint32_t text = 0;
    std::uint32_t dimmed_text = 0;
    std::uint32_t buys = 0;
    std::uint32_t sells = 0;
    std::uint32_t best_ask = 0;
    std::uint32_t best_bid = 0;
    std::uint32_t asks = 0;
    std::uint32_t bids = 0;
    std::uint32_t volume = 0;
    std::uint32_t big_volume = 0;
    std::uint32_t profit = 0;
    std::uint32_t loss = 0;
    std::uint32_t grid = 0;
    std::uint32_t header = 0;
    std::uint32_t cluster_buy = 0;
    std::uint32_t cluster_sell = 0;
};

inline constexpr std::uint32_t kLadderWhite = ladder_rgba(255, 255, 255);
inline constexpr std::uint32_t kLadderBlack = ladder_rgba(0, 0, 0);
inline constexpr std::uint32_t kOwnBuyRow = ladder_rgba(66, 143, 138);
inline constexpr std::uint32_t kOwnSellRow = ladder_rgba(214, 97, 99);
inline constexpr std::uint32_t kHoverFill = ladder_rgba(38, 13, 131);
inline constexpr std::uint32_t kHoverPriceText = ladder_rgba(165, 140, 252);
inline constexpr std::uint32_t kOwnBuyBox = ladder_rgba(89, 189, 185);
inline constexpr std::uint32_t kOwnSellBox = ladder_rgba(174, 174, 174);
inline constexpr std::uint32_t kCancelHover = ladder_rgba(0, 0, 0, 60);
inline constexpr std::uint32_t kCancelCross = ladder_rgba(234, 44, 44);

inline constexpr float kLadderRowHeight = 17.0f;

struct LadderRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

enum class WheelUnit { Points, Lines, Pages };

struct WheelEvent {
    float delta = 0;  // vertical; positive is wheel up
    WheelUnit unit = WheelUnit::Points;
};

enum class LadderDrag { None, InnerDivider, LadderDivider };

// The pointer as the toolkit saw it this frame.
struct LadderPointer {
    std::optional<float> x, y;  // none while the pointer is outside the window
    std::vector<WheelEvent> wheel;
    bool primary_click = false;          // also an accessibility click
    bool secondary_click = false;        // also a long touch
    LadderDrag drag = LadderDrag::None;  // the divider held since the press that started the drag
    float drag_dx = 0;                   // its horizontal movement this frame
};

using TextMeasure = std::function<float(std::string_view text, float font_size)>;

struct LadderFrameInput {
    LadderRect body;
    LadderRect clip;  // the toolkit's clip rectangle; the model clips it to the body itself
    bool connection_enabled = false;
    const InstrumentInfo* instrument = nullptr;  // none when the catalogue lacks the symbol
    const BookState* book = nullptr;             // this frame's copy, taken under the book's lock
    std::span<const OrderRow> orders;
    std::span<const PositionRow> positions;
    LadderViewSettings settings;
    LadderColours colours;
    LadderPointer pointer;
    TextMeasure measure;
    std::int64_t utc_offset_hours = 0;  // for the cluster columns' time labels
};

// FillCircle and FillConvex are anti-aliased; PushClip narrows the clip rectangle to (x0, y0)-(x1, y1)
// within the current one until the matching PopClip.
enum class PaintKind { FillRect, Line, Text, FillCircle, FillConvex, PushClip, PopClip };
enum class TextAnchor { LeftCentre, Centre };

struct LadderPoint {
    float x = 0, y = 0;

    bool operator==(const LadderPoint&) const = default;
};

struct PaintCommand {
    PaintKind kind = PaintKind::FillRect;
    // A rectangle, a line's ends, a clip rectangle, or a text's anchor or a circle's centre in (x0, y0).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t colour = 0;
    float thickness = 1;  // lines
    float font_size = 0;  // texts
    TextAnchor anchor = TextAnchor::LeftCentre;
    std::string text;                 // a text with '\n' is laid out as lines, each centred
    float radius = 0;                 // circles
    std::vector<LadderPoint> points;  // a convex outline, clockwise on screen

    bool operator==(const PaintCommand&) const = default;
};

// Appends commands in paint order; the parts of a ladder frame share it.
struct PaintList {
    std::vector<PaintCommand>& out;

    void fill(float x0, float y0, float x1, float y1, std::uint32_t colour) {
        PaintCommand& c = add(PaintKind::FillRect, colour);
        c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    }
    void line(float x0, float y0, float x1, float y1, std::uint32_t colour, float thickness) {
        PaintCommand& c = add(PaintKind::Line, colour);
        c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
        c.thickness = thickness;
    }
    void text(float x, float y, std::string s, std::uint32_t colour, float size,
              TextAnchor anchor = TextAnchor::LeftCentre) {
        PaintCommand& c = add(PaintKind::Text, colour);
        c.x0 = c.x1 = x, c.y0 = c.y1 = y;
        c.font_size = size;
        c.anchor = anchor;
        c.text = std::move(s);
    }
    void circle(float x, float y, float radius, std::uint32_t colour) {
        PaintCommand& c = add(PaintKind::FillCircle, colour);
        c.x0 = c.x1 = x, c.y0 = c.y1 = y;
        c.radius = radius;
    }
    void convex(std::vector<LadderPoint> points, std::uint32_t colour) {
        add(PaintKind::FillConvex, colour).points = std::move(points);
    }
    void push_clip(const LadderRect& r) {
        PaintCommand& c = add(PaintKind::PushClip, 0);
        c.x0 = r.x0, c.y0 = r.y0, c.x1 = r.x1, c.y1 = r.y1;
    }
    void pop_clip() { add(PaintKind::PopClip, 0); }

  private:
    PaintCommand& add(PaintKind kind, std::uint32_t colour) {
        PaintCommand& c = out.emplace_back();
        c.kind = kind;
        c.colour = colour;
        return c;
    }
};

struct LadderRow {
    std::int64_t key = 0;
    float y0 = 0;
    double size_sum = 0;
    double display_volume = 0;  // USD or coins by the settings
    double notional = 0;        // always USD, for the bar thresholds
    bool hovered = false;
    bool has_orders = false;
    bool orders_buy = false;
    double order_qty = 0;
};

struct LadderGeometry {
    std::int64_t step = 1;
    std::int64_t ask_row = 0;
    std::int64_t bid_row = 0;
    int rows = 0;
    float bottom = 0;
    float volume_width = 0;
    float price_width = 0;
    float ladder_left = 0;
    float free_width = 0;
    float divider_x = 0;
};

struct LadderFrame {
    // An empty-state message; when set nothing else was laid out.
    std::optional<std::string> empty_message;
    LadderGeometry geometry;
    std::vector<LadderRow> rows;
    std::vector<PaintCommand> paint;  // the main painter's commands in paint order
    ColumnUiResult result;
    LadderRect inner_divider_hit;
    LadderRect ladder_divider_hit;
    LadderRect order_size_box;  // the child area for the order-size box
    std::optional<LadderRect> position_bar;
    bool resize_cursor = false;
    std::optional<std::string> tooltip;
    std::optional<double> pnl;  // of the matching position
};

// One frame of one ladder column: places and scrolls the rows, reads the pointer, and says what to
// paint and what the user asked for. Updates the column's leverage, row placement, scroll remainder,
// price column width and divider positions.
LadderFrame ladder_frame(LadderColumn& column, const LadderFrameInput& in);

}  // namespace dudovevo
