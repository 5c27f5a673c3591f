#include "shell/ui/pnl_widgets.hpp"

#include <imgui.h>

#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {

void coloured_text(std::string_view text, Rgba colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

void font_text(std::string_view text, Rgba colour, UiFont font) {
    ImGui::PushFont(ui_font(font));
    coloured_text(text, colour);
    ImGui::PopFont();
}

void strong_text(std::string_view text, Rgba colour, UiFont font) {
    ImGui::PushFont(ui_font(font));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    coloured_text(text, colour);
    ImGui::GetWindowDrawList()->AddText({at.x + 1.0f, at.y}, im_colour(colour), text.data(),
                                        text.data() + text.size());
    ImGui::PopFont();
}

void badge(std::string_view text, Rgba background, UiFont font) {
    ImGui::PushFont(ui_font(font));
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const ImVec2 pad{4.0f, 1.0f};
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end{at.x + size.x + 2 * pad.x + 1.0f, at.y + size.y + 2 * pad.y};
    ImGui::Dummy({end.x - at.x, end.y - at.y});
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, end, im_colour(background), 3.0f);
    const ImU32 black = im_colour(Rgba{0, 0, 0, 255});
    draw->AddText({at.x + pad.x, at.y + pad.y}, black, text.data(), text.data() + text.size());
    draw->AddText({at.x + pad.x + 1.0f, at.y + pad.y}, black, text.data(), text.data() + text.size());
    ImGui::PopFont();
}

void item_hover(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
    }
}

}  // namespace dudovevo
