/*
 * Draws the connections as a column of clickable two-line rows between the top and bottom bars.
 * Each row is one invisible button with its background, colour square, title and state line
 * painted over it through the draw list. The panel keeps no state: it reads the app's connections
 * anew in each frame and passes a clicked row's id to open_connection_editor.
 */
#include "shell/ui/side_panel.hpp"

#include <imgui.h>

#include <string>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/panel_window.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/ui_fonts.hpp"
#include "venues/venue_labels.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

void side_panel(DudovevoApp& app, const FramePalette& palette) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // With the top bar hidden the panel starts at 0 and grows by the bar's height, since `top` is
    // also taken off the height below.
    const float top = app.top_panel_hidden ? 0.0f : kTopBarHeight;
    place_next_panel({0, top}, {kSidePanelWidth, display.y - top - kBottomBarHeight});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(palette.bg2));
    // The shared panel flags are used without the scrollbar ban, so a list taller than the panel
    // can show one.
    if (ImGui::Begin("##side_panel", nullptr, kPanelWindowFlags & ~ImGuiWindowFlags_NoScrollbar)) {
        ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.dimmed_text));
        ImGui::TextUnformatted("Подключения");
        ImGui::PopStyleColor();
        separator_line(palette.grid);

        for (const ConnectionProfile& c : app.connections) {
            // The rows share the name "##row"; the connection's id in the scope keeps their ImGui
            // ids apart.
            ImGui::PushID(static_cast<int>(c.id));
            const ImVec2 row = ImGui::GetCursorScreenPos();
            const float width = ImGui::GetContentRegionAvail().x;
            const float line = ImGui::GetTextLineHeight();
            const bool clicked = ImGui::InvisibleButton("##row", {width, line * 2 + 6});
            const bool hovered = ImGui::IsItemHovered();
            ImDrawList& draw = *ImGui::GetWindowDrawList();
            if (hovered)
                draw.AddRectFilled(row, {row.x + width, row.y + line * 2 + 6}, im_colour(palette.header), 3);
            draw.AddRectFilled({row.x + 2, row.y + 4}, {row.x + 12, row.y + 14},
                               im_colour(Rgba{c.color[0], c.color[1], c.color[2], 255}), 2);
            const std::string title = connection_title(c);
            // Cuts long titles and states off at the row's edge, as draw list text isn't wrapped
            // here.
            draw.PushClipRect(row, {row.x + width, row.y + line * 2 + 6}, true);
            draw.AddText({row.x + 18, row.y + 1}, im_colour(palette.text), title.c_str());
            std::string state = venue_badge(c.exchange) + " · " + (c.enabled ? "вкл" : "выкл");
            if (c.view_only) state += " · просмотр";
            draw.AddText(ui_font(UiFont::Hint), kHintTextSize, {row.x + 18, row.y + line + 3},
                         im_colour(c.enabled ? palette.profit : palette.dimmed_text), state.c_str());
            draw.PopClipRect();
            if (clicked) open_connection_editor(app, c.id);
            ImGui::PopID();
        }
    }
    // ImGui wants End even when Begin returned false, so it stands outside the branch.
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace dudovevo
