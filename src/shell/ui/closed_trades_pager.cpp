/*
 * Draws the paging buttons, page-size menu and export button at the right end of the current row,
 * and writes page changes into the filter. Clicks on the page buttons are only recorded while the
 * row is drawn and reach the filter afterwards. The page label therefore gets a blank in the row
 * and is painted into it last.
 */
#include <imgui.h>

#include <algorithm>

#include "pnl/trades_csv.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {
namespace {

float button_width(const char* label) {
    return ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2;
}

}  // namespace

void closed_trades_pager(TradesFilter& filter, std::uint64_t pages, const std::vector<ClosedTrade>& filtered,
                         const std::vector<ConnectionProfile>& connections, std::int64_t offset_hours,
                         const std::shared_ptr<LogBuffer>& log) {
    // Laid out right to left from the row's end; on screen: << < label > >> size export.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const std::string label_now = page_label(filter, pages);
    // Seven items stand in the row, hence six gaps. The 50 is the width given to the page-size
    // menu below, so the two numbers must change together.
    const float width = button_width("<<") + button_width("<") + ImGui::CalcTextSize(label_now.c_str()).x +
                        button_width(">") + button_width(">>") + 50.0f + button_width("Export (.csv)") +
                        6 * spacing;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));

    // The buttons act in the order the Part lists them, the label showing the page after ">>" and ">".
    const ImVec2 start = ImGui::GetCursorPos();
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
    first = ImGui::SmallButton("<<");
    ImGui::SameLine();
    previous = ImGui::SmallButton("<");
    ImGui::SameLine();
    const ImVec2 label_at = ImGui::GetCursorPos();
    // Holds the label's place at the width its text had before any click; a label that grows
    // through a click draws past it for this frame.
    ImGui::Dummy(ImGui::CalcTextSize(label_now.c_str()));
    ImGui::SameLine();
    next = ImGui::SmallButton(">");
    ImGui::SameLine();
    last = ImGui::SmallButton(">>");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(50.0f);
    page_size_menu(filter);
    ImGui::SameLine();
    if (ImGui::SmallButton("Export (.csv)")) export_trades_csv(filtered, connections, offset_hours, log);
    item_hover("сохранить отфильтрованные сделки в «Загрузки» (открывается в Excel)");

    if (last) page_last(filter, pages);
    if (next) page_next(filter, pages);
    const std::string label = page_label(filter, pages);
    if (previous) page_previous(filter);
    if (first) page_first(filter);
    const ImVec2 end = ImGui::GetCursorPos();
    ImGui::SetCursorPos(label_at);
    ImGui::TextUnformatted(label.c_str());
    // Painting the label moved the cursor, so it goes back to where the row left it.
    ImGui::SetCursorPos(end);
    (void)start;
}

}  // namespace dudovevo
