/*
 * Draws the strip along the bottom edge of the display and formats its clock. The items go left to
 * right on one line, while the toggle button is pinned to the right edge, so its width is worked
 * out before the log line that must stop short of it. The only application state changed here is
 * the flag that hides the top panel.
 */
#include "shell/ui/bottom_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/panel_window.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {

std::string local_clock_text(std::int64_t now_ms, std::int64_t utc_offset_hours) {
    constexpr std::int64_t kDay = 86'400;
    const std::int64_t local = now_ms / 1000 + utc_offset_hours * 3600;
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again. At now_ms 0 with offset -3, local is -10800, which becomes 75600 and prints as
    // 21:00:00 UTC-3.
    const std::int64_t second = ((local % kDay) + kDay) % kDay;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d UTC%+d", static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60),
                  static_cast<int>(utc_offset_hours));
    return text;
}

void bottom_bar(DudovevoApp& app, const FramePalette& palette, std::int64_t now_ms,
                const std::string& last_log_line) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    place_next_panel({0, display.y - kBottomBarHeight}, {display.x, kBottomBarHeight});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(palette.top_panel));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.top_text));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8.0f, 4.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {6.0f, 1.0f});
    if (ImGui::Begin("##bottom_bar", nullptr, kPanelWindowFlags)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(local_clock_text(now_ms, app.utc_offset_hours).c_str());

        // Counts the switched-on flag of the profiles, not whether a connection is actually up.
        const auto on = std::count_if(app.connections.begin(), app.connections.end(),
                                      [](const ConnectionProfile& c) { return c.enabled; });
        ImGui::SameLine(0.0f, 16.0f);
        ImGui::Text("включено подключений: %d из %d", static_cast<int>(on),
                    static_cast<int>(app.connections.size()));

        if (app.shabbat_in_force) {
            ImGui::SameLine(0.0f, 16.0f);
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(im_colour(palette.big_volume)),
                               "Шабат: торговля и подключения до воскресенья запрещены");
        }

        const char* toggle = app.top_panel_hidden ? "▼" : "▲";
        const float toggle_width = ImGui::CalcTextSize(toggle).x + ImGui::GetStyle().FramePadding.x * 2;
        // Measured from the window's left edge; the clip rectangle below needs screen coordinates
        // and so adds the window position.
        const float right = ImGui::GetWindowContentRegionMax().x;
        if (!last_log_line.empty()) {
            ImGui::SameLine(0.0f, 16.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.dimmed_text));
            // The newest line, cut off before the toggle button.
            ImGui::PushClipRect(ImGui::GetCursorScreenPos(),
                                {ImGui::GetWindowPos().x + right - toggle_width - 8.0f, display.y}, true);
            ImGui::TextUnformatted(last_log_line.c_str());
            ImGui::PopClipRect();
            ImGui::PopStyleColor();
        }
        // An explicit offset puts the button at the right edge however long the clipped log line
        // is.
        ImGui::SameLine(right - toggle_width);
        // The arrow was chosen before the click and turns over in the next frame, while the
        // tooltip below reads the new value at once.
        if (ImGui::Button(toggle)) app.top_panel_hidden = !app.top_panel_hidden;
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s",
                              app.top_panel_hidden ? "показать верхнюю панель" : "скрыть верхнюю панель");
        }
    }
    // End and the pops stand outside the condition because ImGui requires End even when Begin
    // returns false, and the styles were pushed before it.
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
}

}  // namespace dudovevo
