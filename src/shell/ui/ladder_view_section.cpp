#include "shell/ui/ladder_view_section.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "shell/cluster_interval_choices.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

constexpr float kSliderWidth = 200.0f;

// Exactly `px` between the row above and whatever follows, whatever the style's item spacing.
void space_below(float px) { ImGui::Dummy({0.0f, std::max(0.0f, px - ImGui::GetStyle().ItemSpacing.y)}); }

void slider(const char* id, float& value, float min, float max, const char* format,
            ImGuiSliderFlags flags = ImGuiSliderFlags_None) {
    ImGui::SetNextItemWidth(kSliderWidth);
    ImGui::SliderFloat(id, &value, min, max, format, flags);
}

}  // namespace

void settings_row(const FramePalette& palette, float label_width, std::string_view label,
                  std::string_view hint, const std::function<void()>& control) {
    const LabelCell cell = settings_label_cell(label, palette, hint, label_width, true);
    const float height = cell.height;

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8.0f, ImGui::GetStyle().ItemSpacing.y});
    ImGui::SameLine();
    // A framed control sits in the middle of the cell's height.
    ImGui::SetCursorScreenPos(
        {ImGui::GetCursorScreenPos().x, cell.top + std::max(0.0f, (height - ImGui::GetFrameHeight()) / 2)});
    control();
    ImGui::PopStyleVar();

    const float bottom = std::max(cell.top + height, ImGui::GetItemRectMax().y);
    ImGui::SetCursorScreenPos({cell.left, bottom});
}

void cluster_interval_menu(std::uint64_t& cluster_minutes) {
    for (const std::uint64_t minutes : kClusterIntervalChoices) {
        const bool selected = minutes == cluster_minutes;
        if (ImGui::Selectable(cluster_interval_label(minutes).c_str(), selected)) cluster_minutes = minutes;
        if (selected) ImGui::SetItemDefaultFocus();
    }
}

void ladder_view_settings(const FramePalette& palette, LadderViewSettings& settings) {
    constexpr float w = kSettingsLabelWidth;
    settings_row(palette, w, "Объёмы в стакане в USD", "иначе в монетах",
                 [&] { ImGui::Checkbox("##volumes_in_usd", &settings.volumes_in_usd); });
    space_below(4.0f);
    settings_row(palette, w, "Объём без полоски, меньше чем",
                 "строки с меньшим объёмом показывают только число", [&] {
                     slider("##bar_min_volume", settings.bar_min_volume, 0.0f, 1000.0f, "$%.0f",
                            ImGuiSliderFlags_Logarithmic);
                 });
    space_below(4.0f);
    settings_row(palette, w, "Крупный объём (плотность), от",
                 "до этой суммы полоска растёт, дальше — плотность", [&] {
                     slider("##density_from", settings.density_from, 10.0f, 1000000.0f, "$%.0f",
                            ImGuiSliderFlags_Logarithmic);
                 });
    space_below(4.0f);
    separator_line(palette.grid);
    settings_row(palette, w, "Зазор между кружками, px", "минус — кружки наезжают друг на друга",
                 [&] { slider("##circle_gap_px", settings.circle_gap_px, -12.0f, 12.0f, "%.1f"); });
    space_below(4.0f);
    settings_row(palette, w, "Кластеры: интервал", "", [&] {
        ImGui::SetNextItemWidth(120.0f);
        if (ImGui::BeginCombo("##cluster_minutes",
                              cluster_interval_label(settings.cluster_minutes).c_str())) {
            cluster_interval_menu(settings.cluster_minutes);
            ImGui::EndCombo();
        }
    });
    space_below(4.0f);
    settings_row(palette, w, "Ширина колонки кластера, px", "",
                 [&] { slider("##cluster_width_px", settings.cluster_width_px, 50.0f, 160.0f, "%.0f"); });
    space_below(4.0f);
}

}  // namespace dudovevo
