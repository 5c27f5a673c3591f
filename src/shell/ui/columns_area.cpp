/*
 * Draws the ladder columns side by side in one window and describes them as JSON. The edges are
 * computed once per frame and shared by headers, ladders, hit test and dividers, so these agree on
 * where a column ends. Each column has its own result, which is passed first to its header and
 * then to its ladder. The dividers come after all columns because a press on one takes back clicks
 * already recorded beside it.
 */
#include "shell/ui/columns_area.hpp"

#include <imgui.h>

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <mutex>
#include <optional>

#include "core/json.hpp"
#include "ladder/columns_layout.hpp"
#include "shell/connection_edits.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/ui/column_header.hpp"
#include "shell/ui/draw_ladder.hpp"
#include "shell/ui/ladder_painter.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/panel_window.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

constexpr ImU32 kDividerColour = IM_COL32(121, 121, 121, 255);
constexpr float kDividerLine = 3.0f;

void no_columns_text(const ImVec2& min, const ImVec2& max, const FramePalette& palette) {
    const char* text = "нет колонок: нажмите + в меню\n(биржа включается в Настройки → Подключения)";
    PaintCommand line;
    line.kind = PaintKind::Text;
    line.x0 = (min.x + max.x) / 2;
    line.y0 = (min.y + max.y) / 2;
    line.colour = packed_colour(palette.dimmed_text);
    line.font_size = 15;
    line.anchor = TextAnchor::Centre;
    line.text = text;
    paint_ladder(*ImGui::GetWindowDrawList(), std::span(&line, 1));
}

// Handles the borders between neighbouring columns. N columns have N + 1 edges, of which the first
// and last are the window's sides: 3 columns give 4 edges and dividers at edges[1] and edges[2].
// `results` must hold one entry per column, in the same order, as divider i touches entries i and
// i + 1.
void column_dividers(DudovevoApp& app, const std::vector<float>& edges, float y0, float y1,
                     std::span<ColumnUiResult> results) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i + 2 < edges.size(); ++i) {
        const float x = edges[i + 1];
        draw.AddLine({x, y0}, {x, y1}, kDividerColour, kDividerLine);
        // The handle reaches the same distance to both sides of the line, so it can be wider than
        // the line and easier to grab. ImGui rejects an invisible button of zero size, hence the
        // minimum height.
        ImGui::SetCursorScreenPos({x - kColumnDividerReach, y0});
        ImGui::PushID(static_cast<int>(i));
        ImGui::InvisibleButton("col_div", {2 * kColumnDividerReach, std::max(y1 - y0, 1.0f)});
        ImGui::PopID();
        if (ImGui::IsItemActivated()) {
            // The handle reaches over both neighbours' edges: the press was for the divider only.
            drop_clicks(results[i]);
            drop_clicks(results[i + 1]);
        }
        if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        // An item stays active while the mouse button is held, so the drag goes on when the
        // pointer runs off the handle. The edges are not recomputed here; the new widths show in
        // the next frame.
        const float dx = ImGui::IsItemActive() ? ImGui::GetIO().MouseDelta.x : 0.0f;
        if (dx != 0) drag_column_divider(app.columns, edges, i, dx);
        // A double click on any divider sets every column's weight back to 1, not just those of
        // its two neighbours.
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
            for (LadderColumn& c : app.columns) c.width_weight = 1.0f;
        }
    }
}

}  // namespace

// Appends one result per column to `results`, in column order. When the window is not shown or
// there are no columns, it returns early and leaves `results` as it was.
void columns_area(DudovevoApp& app, const FramePalette& palette, const InstrumentCatalog::List& catalogue,
                  std::span<const OrderRow> orders, std::span<const PositionRow> positions,
                  std::vector<ColumnUiResult>& results) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float top = app.top_panel_hidden ? 0.0f : kTopBarHeight;
    // The window takes what the side panel and the bars leave free, with at least 1 px each way
    // for a very small display.
    place_next_panel({kSidePanelWidth, top}, {std::max(display.x - kSidePanelWidth, 1.0f),
                                              std::max(display.y - top - kBottomBarHeight, 1.0f)});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(palette.bg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const bool shown =
        ImGui::Begin("##columns_area", nullptr, kPanelWindowFlags | ImGuiWindowFlags_NoScrollWithMouse);
    // The styles are meant for this window alone, so they are popped right after Begin and do not
    // reach the headers' popups.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    if (!shown) {
        // ImGui wants End for every Begin, including one that returned false, so each early return
        // calls it.
        ImGui::End();
        return;
    }
    const ImVec2 min = ImGui::GetWindowPos();
    const ImVec2 max{min.x + ImGui::GetWindowWidth(), min.y + ImGui::GetWindowHeight()};
    if (app.columns.empty()) {
        no_columns_text(min, max, palette);
        ImGui::End();
        return;
    }

    const std::vector<float> edges = column_edges(app.columns, min.x, max.x);
    // Each header input holds a span over this vector, so it has to outlive the loop and stay
    // unchanged during it.
    std::vector<ConnectionProfile> switched_on;
    for (const ConnectionProfile& c : app.connections) {
        if (c.enabled) switched_on.push_back(c);
    }
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = draw.GetClipRectMin();
    const ImVec2 clip_max = draw.GetClipRectMax();
    const LadderRect clip{clip_min.x, clip_min.y, clip_max.x, clip_max.y};
    const ImGuiIO& io = ImGui::GetIO();
    // The column under the pointer whatever lies above it: the hotkeys decide what they act on.
    const bool pointer_here = ImGui::IsMousePosValid();

    // Cleared first, so no column counts as hovered once the pointer has left them all.
    app.hovered_column.reset();
    for (std::size_t i = 0; i < app.columns.size(); ++i) {
        LadderColumn& column = app.columns[i];
        const InstrumentInfo* instrument = find_column_instrument(catalogue, column);
        const LadderRect header{edges[i], min.y, edges[i + 1], min.y + kColumnHeaderHeight};
        draw.AddRectFilled({header.x0, header.y0}, {header.x1, header.y1}, im_colour(palette.header));
        draw.AddLine({header.x0, header.y1}, {header.x1, header.y1}, im_colour(palette.grid), 1.0f);

        const ConnectionProfile* connection = find_connection(app, column.connection_id);
        // An unknown connection leaves the header without its coloured strip; the pointer is
        // passed on as null.
        if (connection != nullptr) {
            const auto& rgb = connection->color;
            draw.AddRectFilled({header.x0, header.y0}, {header.x1, header.y0 + 3},
                               IM_COL32(rgb[0], rgb[1], rgb[2], 255));
        }

        ColumnHeaderInput hin{.connection = connection,
                              .switched_on = switched_on,
                              .catalogue = &catalogue,
                              .index = i,
                              .column_count = app.columns.size(),
                              .last_trade_price = std::nullopt,
                              .latency_ms = std::nullopt,
                              .live = false};
        {
            // The book's mutex is held just long enough to copy three values, and is released
            // before the header and ladder are drawn.
            const std::lock_guard lock(column.book->mutex);
            const BookState& b = column.book->state;
            if (b.last_trade) hin.last_trade_price = b.last_trade->first;
            hin.latency_ms = b.latency_ms;
            hin.live = b.live;
        }
        note_last_price(column, hin.last_trade_price);

        ColumnUiResult result;
        column_header_box(column, header, palette, hin, result);
        // The two edges passed are this column's left and right, so the answer only says whether
        // the pointer is inside it. An invalid mouse position is passed as no x at all.
        const auto under = column_under_pointer(std::span(edges).subspan(i, 2), min.y, max.y, clip,
                                                pointer_here ? std::optional(io.MousePos.x) : std::nullopt,
                                                std::optional(io.MousePos.y));
        if (under) app.hovered_column = i;
        // The ladder starts where the header ends and gets the same result, so one entry carries
        // the clicks of both.
        draw_ladder(app, i, {edges[i], header.y1, edges[i + 1], max.y}, palette, instrument, orders,
                    positions, result);
        results.push_back(std::move(result));
    }
    if (app.columns.size() >= 2) {
        // Takes the entries appended by this call, even if the caller's vector already held
        // others. A single column has no inner border.
        column_dividers(app, edges, min.y, max.y, std::span(results).last(app.columns.size()));
    }
    ImGui::End();
}

// Reports each column with its edges and its own orders and positions. The edges run from the side
// panel to `window_width`, which gives the on-screen ones when that is the display width.
std::string columns_state_json(const DudovevoApp& app, float window_width) {
    const std::vector<float> edges = column_edges(app.columns, kSidePanelWidth, window_width);
    // Copied once before the loop, so all columns are described from the same set of rows.
    const std::vector<OrderRow> orders = app.orders->copy();
    const std::vector<PositionRow> positions = app.positions->copy();
    boost::json::array out;
    for (std::size_t i = 0; i < app.columns.size(); ++i) {
        const LadderColumn& c = app.columns[i];
        boost::json::object o;
        o["connection"] = c.connection_id;
        o["symbol"] = c.symbol;
        o["compression"] = c.compression;
        o["row_step_key"] = c.row_step_key;
        o["left"] = edges[i];
        o["right"] = edges[i + 1];
        // The rows the ladder marks: the column's connection and symbol, as the ladder matches them.
        boost::json::array own;
        for (const OrderRow& r : orders) {
            // Both must match: an order for the same symbol on another connection is left out.
            if (r.connection_id != c.connection_id || r.symbol != c.symbol) continue;
            own.push_back(boost::json::object{
                {"id", r.order_id}, {"side", r.side}, {"price", r.price}, {"qty", r.qty_text}});
        }
        o["orders"] = std::move(own);
        boost::json::array held;
        for (const PositionRow& p : positions) {
            if (p.connection_id != c.connection_id || p.symbol != c.symbol) continue;
            held.push_back(boost::json::object{
                {"long", p.is_long}, {"size", p.size}, {"entry", p.entry_price}, {"leverage", p.leverage}});
        }
        o["positions"] = std::move(held);
        out.push_back(std::move(o));
    }
    // Without columns this is an empty array.
    return write_json_sorted(out);
}

}  // namespace dudovevo
