#include "shell/ui/draw_ladder.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ladder/frame_book.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/ui/column_header.hpp"
#include "shell/ui/ladder_painter.hpp"

namespace dudovevo {

LadderColours ladder_colours(const FramePalette& p) {
    return LadderColours{
        .bg = packed_colour(p.bg),
        .bg2 = packed_colour(p.bg2),
        .text = packed_colour(p.text),
        .dimmed_text = packed_colour(p.dimmed_text),
        .buys = packed_colour(p.buys),
        .sells = packed_colour(p.sells),
        .best_ask = packed_colour(p.best_ask),
        .best_bid = packed_colour(p.best_bid),
        .asks = packed_colour(p.asks),
        .bids = packed_colour(p.bids),
        .volume = packed_colour(p.volume),
        .big_volume = packed_colour(p.big_volume),
        .profit = packed_colour(p.profit),
        .loss = packed_colour(p.loss),
        .grid = packed_colour(p.grid),
        .header = packed_colour(p.header),
        .cluster_buy = packed_colour(p.cluster_buy),
        .cluster_sell = packed_colour(p.cluster_sell),
    };
}

namespace {

bool connection_enabled(const DudovevoApp& app, std::uint32_t id) {
    return std::any_of(app.connections.begin(), app.connections.end(),
                       [&](const ConnectionProfile& c) { return c.id == id && c.enabled; });
}

// The pointer as this window sees it. The wheel and hover count while the window, or the order-size
// box inside it, is the one under the pointer, so a popup or a floating window above the ladder keeps
// them (the click that closes a menu, too). A press on one of the toolkit's own items there (a divider
// handle, a button of the box) belongs to that item, never to the row beneath it.
LadderPointer frame_pointer(ImGuiID inner_divider, ImGuiID ladder_divider) {
    const ImGuiIO& io = ImGui::GetIO();
    LadderPointer p;
    if (ImGui::IsMousePosValid()) {
        p.x = io.MousePos.x;
        p.y = io.MousePos.y;
    }
    const ImGuiID active = ImGui::GetActiveID();
    if (active != 0 && active == inner_divider) p.drag = LadderDrag::InnerDivider;
    if (active != 0 && active == ladder_divider) p.drag = LadderDrag::LadderDivider;
    if (p.drag != LadderDrag::None) p.drag_dx = io.MouseDelta.x;
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows |
                                ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) {
        // Covered by a popup or another window: no hover marks under it either.
        if (p.drag == LadderDrag::None) p.x = p.y = std::nullopt;
        return p;
    }
    // The window system gives wheel notches in lines.
    if (io.MouseWheel != 0) p.wheel.push_back({io.MouseWheel, WheelUnit::Lines});
    // A text field being typed in does not swallow the click: it lets go of the keyboard and the row
    // takes the click, in every column alike.
    const bool on_item = ImGui::GetCurrentContext()->HoveredIdPreviousFrame != 0;
    if (p.drag == LadderDrag::None && !on_item) {
        p.primary_click = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        p.secondary_click = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    }
    return p;
}

// A toolkit item over part of the ladder (a divider's drag handle, the position bar): a press makes it
// ImGui's active item, which the next frames read. True in the frame it is pressed.
bool ladder_item(const char* id, std::size_t index, const LadderRect& hit) {
    if (hit.x1 <= hit.x0 || hit.y1 <= hit.y0) return false;
    ImGui::SetCursorScreenPos({hit.x0, hit.y0});
    ImGui::PushID(static_cast<int>(index));
    ImGui::InvisibleButton(id, {hit.x1 - hit.x0, hit.y1 - hit.y0});
    ImGui::PopID();
    return ImGui::IsItemActivated();
}

ImGuiID divider_id(const char* id, std::size_t index) {
    ImGui::PushID(static_cast<int>(index));
    const ImGuiID out = ImGui::GetID(id);
    ImGui::PopID();
    return out;
}

}  // namespace

void drop_clicks(ColumnUiResult& result) {
    result.place_order.reset();
    result.cancel_orders.clear();
}

void draw_ladder(DudovevoApp& app, std::size_t index, const LadderRect& body, const FramePalette& palette,
                 const InstrumentInfo* instrument, std::span<const OrderRow> orders,
                 std::span<const PositionRow> positions, ColumnUiResult& result) {
    LadderColumn& column = app.columns[index];
    // Only what this frame shows, so the feed waits on the lock as little as it can; nothing for a
    // column that shows one of its empty states anyway.
    const bool enabled = connection_enabled(app, column.connection_id);
    BookState book;
    if (enabled && !column.symbol.empty())
        copy_book_for_frame(*column.book, body.x1 - body.x0, app.ladder_view, book);

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = draw.GetClipRectMin();
    const ImVec2 clip_max = draw.GetClipRectMax();

    LadderFrameInput in;
    in.body = body;
    in.clip = {clip_min.x, clip_min.y, clip_max.x, clip_max.y};
    in.connection_enabled = enabled;
    in.instrument = instrument;
    in.book = &book;
    in.orders = orders;
    in.positions = positions;
    in.settings = app.ladder_view;
    in.utc_offset_hours = app.utc_offset_hours;
    in.colours = ladder_colours(palette);
    in.pointer = frame_pointer(divider_id("div_cl", index), divider_id("div_ladder", index));
    in.measure = ladder_text_measure();
    LadderFrame frame = ladder_frame(column, in);

    draw.PushClipRect({body.x0, body.y0}, {body.x1, body.y1}, true);
    paint_ladder(draw, frame.paint);
    draw.PopClipRect();
    // The header wrote its part of the record already; the ladder adds clicks and cancels.
    if (frame.result.place_order) result.place_order = frame.result.place_order;
    for (OrderRow& o : frame.result.cancel_orders) result.cancel_orders.push_back(std::move(o));
    if (frame.empty_message) return;

    const bool inner_grabbed = ladder_item("div_cl", index, frame.inner_divider_hit);
    const bool ladder_grabbed = ladder_item("div_ladder", index, frame.ladder_divider_hit);
    // The bar lies over the last rows: a press on it shows the position, it does not trade there.
    const bool bar_pressed = frame.position_bar && ladder_item("posbar", index, *frame.position_bar);
    if (inner_grabbed || ladder_grabbed || bar_pressed) drop_clicks(result);
    if (frame.resize_cursor) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    const std::uint32_t max_leverage = instrument ? std::max<std::uint32_t>(instrument->max_leverage, 1) : 20;
    order_size_box(column, frame.order_size_box, palette, index, max_leverage);
    if (frame.tooltip && ImGui::IsWindowHovered()) ImGui::SetTooltip("%s", frame.tooltip->c_str());
}

}  // namespace dudovevo
