#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account/order_row.hpp"
#include "account/position_row.hpp"
#include "ladder/column_ui_result.hpp"
#include "ladder/ladder_column.hpp"
#include "ladder/ladder_view_settings.hpp"
#include "market/book_state.hpp"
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
};

enum class PaintKind { FillRect, Line, Text };
enum class TextAnchor { LeftCentre, Centre };

struct PaintCommand {
    PaintKind kind = PaintKind::FillRect;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a rectangle, a line's ends, or a text's anchor in (x0, y0)
    std::uint32_t colour = 0;
    float thickness = 1;  // lines
    float font_size = 0;  // texts
    TextAnchor anchor = TextAnchor::LeftCentre;
    std::string text;  // a text with '\n' is laid out as lines, each centred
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
