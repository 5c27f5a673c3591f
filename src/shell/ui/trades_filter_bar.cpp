/*
 * Draws the framed row of filter fields for closed trades and writes each edit straight into the
 * caller's TradesFilter. Every control ORs its own change into one flag, which the bar returns so
 * the caller learns of an edit in the same frame. The two menu helpers run only while their combo
 * is open. The background is painted after the fields but lies under them, because its size is
 * known only once they have been laid out.
 */
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {
namespace {

bool connection_filter_menu(TradesFilter& filter, const std::vector<ConnectionProfile>& connections) {
    bool changed = false;
    if (ImGui::Selectable("Все", !filter.connection_filter.has_value())) {
        changed |= choose_connection_filter(filter, std::nullopt);
    }
    for (const ConnectionProfile& c : connections) {
        // The id scope keeps two connections with the same name apart, since ImGui otherwise
        // derives a row's identity from its label.
        ImGui::PushID(static_cast<int>(c.id));
        // An empty optional equals no id, so no connection is highlighted while "Все" is.
        if (ImGui::Selectable(c.name.c_str(), filter.connection_filter == c.id)) {
            changed |= choose_connection_filter(filter, c.id);
        }
        ImGui::PopID();
    }
    return changed;
}

bool side_filter_menu(TradesFilter& filter) {
    bool changed = false;
    for (std::size_t i = 0; i < kSideFilterTitles.size(); ++i) {
        // The position in kSideFilterTitles is itself the stored filter value.
        const auto side = static_cast<std::uint8_t>(i);
        if (ImGui::Selectable(kSideFilterTitles[i], filter.side_filter == side)) {
            changed |= choose_side_filter(filter, side);
        }
    }
    return changed;
}

// A caption of the bar, then the width of the field after it.
void caption(const char* text, float field_width) {
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
    // The width applies to the next item only, so the field has to follow the caption directly.
    ImGui::SetNextItemWidth(field_width);
}

}  // namespace

bool trades_filter_bar(TradesFilter& filter, const std::vector<ConnectionProfile>& connections,
                       const FramePalette& palette) {
    bool changed = false;
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Channel 1 takes the fields and channel 0 the background; the merge puts channel 0 underneath
    // whatever the drawing order was.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({top_left.x + 10.0f, top_left.y + 6.0f});
    ImGui::BeginGroup();
    ImGui::AlignTextToFramePadding();
    caption("Подключения", 170.0f);
    if (ImGui::BeginCombo("##trades_connection", connection_filter_label(filter, connections).c_str())) {
        changed |= connection_filter_menu(filter, connections);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    caption("Тикер", 90.0f);
    changed |= ImGui::InputText("##trades_symbol", &filter.symbol_text);
    ImGui::SameLine();
    caption("Направление", 70.0f);
    // A stored side outside the titles is shown as the first one: 5 shows title 0, while the
    // filter keeps its 5.
    if (ImGui::BeginCombo("##trades_side",
                          kSideFilterTitles[filter.side_filter < 3 ? filter.side_filter : 0])) {
        changed |= side_filter_menu(filter);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    caption("Время закрытия от", 70.0f);
    changed |= ImGui::InputTextWithHint("##trades_from", "дд.мм.гг", &filter.from_text);
    ImGui::SameLine();
    caption("до", 70.0f);
    changed |= ImGui::InputTextWithHint("##trades_to", "дд.мм.гг", &filter.to_text);
    ImGui::SameLine();
    if (ImGui::Button("Очистить")) {
        clear_trades_filter(filter);
        changed = true;
    }
    ImGui::EndGroup();
    const ImVec2 inner_end = ImGui::GetItemRectMax();
    // The frame spans the available width and grows if the fields need more: from x = 0 with 800
    // available, fields ending at 850 give a right edge of 860.
    const ImVec2 bottom_right{std::max(top_left.x + width, inner_end.x + 10.0f), inner_end.y + 6.0f};
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(top_left, bottom_right, im_colour(palette.header), 3.0f);
    draw->AddRect(top_left, bottom_right, im_colour(palette.grid), 3.0f);
    draw->ChannelsMerge();
    ImGui::SetCursorScreenPos({top_left.x, bottom_right.y});
    // An empty item at the new cursor position makes ImGui count the bottom padding as part of the
    // window's content.
    ImGui::Dummy({0.0f, 0.0f});
    return changed;
}

}  // namespace dudovevo
