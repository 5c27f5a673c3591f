#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "ladder/column_header_model.hpp"
#include "shell/frame_palette.hpp"
#include "shell/ui/column_header.hpp"
#include "shell/ui/column_popups.hpp"
#include "shell/ui/ladder_painter.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

constexpr float kLeverageMenuMinWidth = 70.0f;

void usd_presets(LadderColumn& column, const FramePalette& palette, float width) {
    for (const std::string_view preset : kUsdSizePresets) {
        const std::string label(preset);
        const bool selected = usd_preset_selected(column.size_text, preset);
        ImGui::PushStyleColor(ImGuiCol_Button,
                              im_colour(selected ? palette.header_strong : palette.header_tint));
        if (ImGui::Button(label.c_str(), {width, 0})) column.size_text = label;
        ImGui::PopStyleColor();
    }
}

void unit_button(LadderColumn& column, const FramePalette& palette, float width) {
    ImGui::PushFont(ladder_font(13));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.profit));
    ImGui::PushStyleColor(ImGuiCol_Button, im_colour(palette.header_tint));
    if (ImGui::Button(column.size_in_usd ? "USD###unit" : "COIN###unit", {width, 0})) {
        column.size_in_usd = !column.size_in_usd;
    }
    ImGui::PopStyleColor(2);
    ImGui::PopFont();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("order size in USD or in coins");
}

// A pick keeps the menu open with the new mark; only Escape or a click outside closes it.
void leverage_menu(LadderColumn& column, std::uint32_t max_leverage) {
    for (const std::uint32_t value : leverage_presets(max_leverage)) {
        const std::string label = std::to_string(value) + "X";
        if (ImGui::Selectable(label.c_str(), value == column.leverage,
                              ImGuiSelectableFlags_DontClosePopups)) {
            column.leverage = value;
        }
    }
}

void leverage_button(LadderColumn& column, std::size_t index, std::uint32_t max_leverage, float width) {
    const std::string label = std::to_string(column.leverage) + "X###leverage";
    const std::string popup = "lev" + std::to_string(index);
    // While the menu is open a click outside it, this button included, only closes it; so the button
    // opens the menu and a second click closes it.
    if (ImGui::Button(label.c_str(), {width, 0})) ImGui::OpenPopup(popup.c_str());
    popup_scope(popup.c_str(), std::max(width, kLeverageMenuMinWidth),
                [&] { leverage_menu(column, max_leverage); });
}

}  // namespace

void order_size_box(LadderColumn& column, const LadderRect& box, const FramePalette& palette,
                    std::size_t index, std::uint32_t max_leverage) {
    const float width = box.x1 - box.x0;
    const float height = box.y1 - box.y0;
    if (width < 1.0f || height < 1.0f) return;
    ImGui::PushID("ordsize");
    ImGui::PushID(static_cast<int>(index));
    // Its own child area: what does not fit is cut at the box, never drawn over the ladder.
    ImGui::SetCursorScreenPos({box.x0, box.y0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
    const bool shown = ImGui::BeginChild(
        "box", {width, height}, false,
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    if (shown) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 3.0f});
        if (column.size_in_usd) usd_presets(column, palette, width);
        ImGui::PushFont(ladder_font(13));
        ImGui::SetNextItemWidth(width);
        ImGui::InputText("##size", &column.size_text);
        ImGui::PopFont();
        unit_button(column, palette, width);
        leverage_button(column, index, max_leverage, width);
        ImGui::PopStyleVar();
    }
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace dudovevo
