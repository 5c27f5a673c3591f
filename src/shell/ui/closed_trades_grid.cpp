/*
 * Draws one page of closed trades as an ImGui table: a header row, then status, error and
 * truncation notes, then the trades. The page is shown in the order given; clicking a header only
 * changes the filter, and sorting or paging by it is left to the caller. One running row number
 * crosses all these kinds of rows and drives their striping. Header and trade cells are matched by
 * position alone, so the cells of a trade must follow the order of the column titles.
 */
#include <imgui.h>

#include <algorithm>

#include "core/date_time.hpp"
#include "shell/finrez_model.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {
namespace {

// The net result has a fixed grey box with darker green and red on it, independent of the palette.
constexpr Rgba kNetBackground{180, 180, 180, 255};
constexpr Rgba kNetGain{0, 110, 40, 255};
constexpr Rgba kNetLoss{170, 20, 30, 255};

// Row 0 is the header; after it odd rows take bg and even rows bg2. Call it right after
// TableNextRow, since it colours the current row.
void row_background(int row, const FramePalette& palette) {
    const Rgba colour = row == 0 ? palette.header_tint : row % 2 == 1 ? palette.bg : palette.bg2;
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, im_colour(colour));
}

// The triangle fills an 8 × 8 square centred on the text line, so a line height of 16 puts it 4
// down. It points up for ascending order, and the Dummy makes it an item that layout and the
// header's group can include.
void sort_triangle(bool ascending, Rgba colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float y = at.y + (ImGui::GetTextLineHeight() - 8.0f) / 2;
    ImGui::Dummy({8.0f, ImGui::GetTextLineHeight()});
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (ascending) {
        draw->AddTriangleFilled({at.x + 4.0f, y + 1.0f}, {at.x + 7.0f, y + 7.0f}, {at.x + 1.0f, y + 7.0f},
                                im_colour(colour));
    } else {
        draw->AddTriangleFilled({at.x + 1.0f, y + 1.0f}, {at.x + 7.0f, y + 1.0f}, {at.x + 4.0f, y + 7.0f},
                                im_colour(colour));
    }
}

// The column indexes the title array unchecked and must be below kClosedTradeColumns.
void header_cell(std::size_t column, TradesFilter& filter, const FramePalette& palette) {
    const char* title = kClosedTradeTitles[column];
    if (!column_is_sortable(column)) {
        coloured_text(title, palette.dimmed_text);
        return;
    }
    const bool active = active_sort_column(filter) == column;
    ImGui::PushID(static_cast<int>(column));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {3.0f, 3.0f});
    // The group turns title and triangle into one item, so the hover and click tests below cover
    // both.
    ImGui::BeginGroup();
    coloured_text(title, active ? palette.text : palette.dimmed_text);
    if (active) {
        ImGui::SameLine();
        sort_triangle(filter.sort_ascending, palette.text);
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("сортировать");
    if (ImGui::IsItemClicked()) click_sort_header(filter, column);
    ImGui::PopID();
}

void connection_cell(const ClosedTrade& trade, const std::vector<ConnectionProfile>& connections,
                     const FramePalette& palette) {
    const auto it = std::find_if(connections.begin(), connections.end(),
                                 [&](const ConnectionProfile& c) { return c.id == trade.connection_id; });
    // A trade whose connection is not in the list keeps its row, with this cell blank.
    if (it == connections.end()) return;
    paint_colour_box(it->color, false, 14.0f, palette);
    ImGui::SameLine();
    badge(venue_badge_text(it->exchange), rgb(it->color), UiFont::Hint);
    ImGui::SameLine();
    ImGui::TextUnformatted(it->name.c_str());
}

// Each TableNextColumn moves one title further, so adding, dropping or moving a cell here needs
// the same change in the titles and the column count.
void trade_row(const ClosedTrade& trade, const std::vector<ConnectionProfile>& connections,
               const FramePalette& palette, std::int64_t offset_hours) {
    const ClosedTradeCells cells = closed_trade_cells(trade);
    ImGui::TableNextColumn();
    connection_cell(trade, connections, palette);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(cells.symbol.c_str());
    ImGui::TableNextColumn();
    coloured_text(cells.direction, trade.is_long ? palette.profit : palette.sells);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(cells.qty.c_str());
    // Belongs to the item drawn just before it, the quantity.
    item_hover(cells.fills_hover);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(cells.volume.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(cells.entry_price.c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(cells.exit_price.c_str());
    ImGui::TableNextColumn();
    // Zero counts as a gain here and in the net cell.
    coloured_text(cells.percent, trade.percent >= 0 ? palette.profit : palette.sells);
    ImGui::TableNextColumn();
    {
        // The box is sized from the text and painted first, because the draw list paints in order
        // and would otherwise cover the number.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const ImVec2 size = ImGui::CalcTextSize(cells.net.c_str());
        ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + size.x, at.y + size.y},
                                                  im_colour(kNetBackground));
        coloured_text(cells.net, trade.net_pnl >= 0 ? kNetGain : kNetLoss);
    }
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(cells.fee.c_str());
    ImGui::TableNextColumn();
    coloured_text("0", palette.profit);
    // The first of these two calls leaves its cell blank; the closing time goes into the column
    // after it.
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(format_local_datetime(trade.close_ms, offset_hours).c_str());
    item_hover("открыта " + format_local_datetime(trade.open_ms, offset_hours));
}

}  // namespace

void closed_trades_grid(const std::vector<ClosedTrade>& page, const CollectedTrades& collected,
                        const std::optional<ConnectionProfile>& vornex, bool vornex_session_ready,
                        const std::vector<ConnectionProfile>& connections, const FramePalette& palette,
                        std::int64_t offset_hours, TradesFilter& filter) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {5.0f, 3.5f});
    // EndTable may be called only when BeginTable returned true, so the early way out pops the
    // padding alone.
    if (!ImGui::BeginTable("##closed_grid", static_cast<int>(kClosedTradeColumns),
                           ImGuiTableFlags_SizingFixedFit)) {
        ImGui::PopStyleVar();
        return;
    }
    int row = 0;
    ImGui::TableNextRow();
    row_background(row++, palette);
    for (std::size_t column = 0; column < kClosedTradeColumns; ++column) {
        ImGui::TableNextColumn();
        header_cell(column, filter, palette);
    }
    // Loading takes precedence over the missing session, and the session note needs a Vornex
    // connection to be present.
    const char* status = collected.loading                 ? "загрузка…"
                         : vornex && !vornex_session_ready ? "нет сессии Vornex"
                                                           : nullptr;
    if (status != nullptr) {
        ImGui::TableNextRow();
        row_background(row++, palette);
        ImGui::TableNextColumn();
        coloured_text(status, palette.dimmed_text);
    }
    // Errors do not replace the trades: each failed source gets its own row in the first column,
    // and the page still follows.
    for (const auto& [name, error] : collected.errors) {
        ImGui::TableNextRow();
        row_background(row++, palette);
        ImGui::TableNextColumn();
        font_text(history_error_row(name, error), palette.sells, UiFont::Hint);
    }
    for (const std::string& name : collected.truncated) {
        ImGui::TableNextRow();
        row_background(row++, palette);
        ImGui::TableNextColumn();
        font_text(name + ": загружены не все сделки, старые могут отсутствовать", palette.dimmed_text,
                  UiFont::Hint);
    }
    // The index gives each trade its own ID scope, so equal widgets in different rows cannot
    // clash.
    for (std::size_t i = 0; i < page.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        ImGui::TableNextRow();
        row_background(row++, palette);
        trade_row(page[i], connections, palette, offset_hours);
        ImGui::PopID();
    }
    ImGui::EndTable();
    ImGui::PopStyleVar();
}

}  // namespace dudovevo
