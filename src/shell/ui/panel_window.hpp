#pragma once

#include <imgui.h>

namespace dudovevo {

// The flags of the fixed parts of the main window (bars, side panel): no title, never moved or saved, and
// never raised above the floating windows when clicked.
inline constexpr ImGuiWindowFlags kPanelWindowFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// Places the next window at a fixed rectangle of the main window.
inline void place_next_panel(ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
}

}  // namespace dudovevo
