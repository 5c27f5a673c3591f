#pragma once

#include <imgui.h>

#include <cfloat>

namespace dudovevo {

// Runs `body` inside the popup `id` while it is open, the popup placed under the last item when it
// appears and at least `min_width` wide (0: as wide as its content). Escape or a click outside closes
// it. The id lives in the current ID scope, so the same name can serve every column.
template <class Body>
void popup_scope(const char* id, float min_width, Body&& body) {
    ImGui::SetNextWindowPos({ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y}, ImGuiCond_Appearing);
    if (min_width > 0) ImGui::SetNextWindowSizeConstraints({min_width, 0}, {FLT_MAX, FLT_MAX});
    if (!ImGui::BeginPopup(id)) return;
    body();
    // Keyboard navigation is off in this window, so ImGui itself would not close a popup on Escape.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace dudovevo
