#include "shell/ui/log_window.hpp"

#include <imgui.h>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {

void log_window(DudovevoApp& app, const FramePalette& palette, const std::vector<std::string>& lines) {
    ImGui::SetNextWindowPos({kLogX, kLogY}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({kLogWidth, kLogHeight}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Лог###log", &app.log_open, ImGuiWindowFlags_NoCollapse)) {
        if (lines.empty()) {
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(im_colour(palette.dimmed_text)), "пока пусто");
        }
        if (ImGui::BeginChild("##lines", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar)) {
            const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(lines.size()));
            while (clipper.Step()) {
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                    ImGui::TextUnformatted(lines[static_cast<std::size_t>(i)].c_str());
                }
            }
            clipper.End();
            if (at_end) ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace dudovevo
