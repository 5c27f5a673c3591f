/*
 * Maps the palette of the frame onto the colour table of ImGui's current style. Each call
 * overwrites the entries it lists, and they stay in force until the next call, so it has to run
 * before the widgets that should show the new colours.
 */
#include "shell/ui/ui_style.hpp"

#include <imgui.h>

namespace dudovevo {
namespace {

ImVec4 vec(Rgba c) { return ImGui::ColorConvertU32ToFloat4(packed_colour(c)); }

// Replaces the colour's own alpha instead of multiplying it, so 0.5 means half opaque whatever the
// palette held.
ImVec4 with_alpha(Rgba c, float alpha) {
    ImVec4 v = vec(c);
    v.w = alpha;
    return v;
}

}  // namespace

void apply_palette_to_style(const FramePalette& p) {
    ImGuiStyle& style = ImGui::GetStyle();
    ImVec4* c = style.Colors;
    // A shade mixed from the header and text colours, shared by pressed buttons, scrollbar grabs,
    // separators and resize grips.
    const Rgba pressed = blend_toward(p.header, p.text, 0.3);

    c[ImGuiCol_Text] = vec(p.text);
    c[ImGuiCol_TextDisabled] = vec(p.dimmed_text);
    c[ImGuiCol_WindowBg] = vec(p.bg);
    c[ImGuiCol_ChildBg] = vec(p.bg);
    c[ImGuiCol_PopupBg] = vec(p.bg2);
    c[ImGuiCol_Border] = vec(p.grid);
    // Zero alpha makes the border shadow invisible.
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = vec(p.bg2);
    c[ImGuiCol_FrameBgHovered] = vec(p.header_tint);
    c[ImGuiCol_FrameBgActive] = vec(p.header_strong);
    c[ImGuiCol_TitleBg] = vec(p.header);
    c[ImGuiCol_TitleBgActive] = vec(p.header_strong);
    c[ImGuiCol_TitleBgCollapsed] = vec(p.header);
    c[ImGuiCol_MenuBarBg] = vec(p.top_panel);
    c[ImGuiCol_ScrollbarBg] = vec(p.bg);
    c[ImGuiCol_ScrollbarGrab] = vec(p.header_strong);
    c[ImGuiCol_ScrollbarGrabHovered] = vec(pressed);
    c[ImGuiCol_ScrollbarGrabActive] = vec(pressed);
    c[ImGuiCol_CheckMark] = vec(p.buys);
    c[ImGuiCol_SliderGrab] = vec(p.buys);
    c[ImGuiCol_SliderGrabActive] = vec(p.best_bid);
    c[ImGuiCol_Button] = vec(p.header);
    c[ImGuiCol_ButtonHovered] = vec(p.header_strong);
    c[ImGuiCol_ButtonActive] = vec(pressed);
    // The Header entries also colour Selectable rows, so they set the look of combo lists and of
    // tabs built from Selectables.
    c[ImGuiCol_Header] = vec(p.header);
    c[ImGuiCol_HeaderHovered] = vec(p.header_tint);
    c[ImGuiCol_HeaderActive] = vec(p.header_strong);
    c[ImGuiCol_Separator] = vec(p.grid);
    c[ImGuiCol_SeparatorHovered] = vec(p.header_strong);
    c[ImGuiCol_SeparatorActive] = vec(pressed);
    c[ImGuiCol_ResizeGrip] = vec(p.header);
    c[ImGuiCol_ResizeGripHovered] = vec(p.header_strong);
    c[ImGuiCol_ResizeGripActive] = vec(pressed);
    c[ImGuiCol_Tab] = vec(p.header);
    c[ImGuiCol_TabHovered] = vec(p.header_strong);
    c[ImGuiCol_TabActive] = vec(p.header_strong);
    c[ImGuiCol_TabUnfocused] = vec(p.header);
    c[ImGuiCol_TabUnfocusedActive] = vec(p.header_tint);
    c[ImGuiCol_TableHeaderBg] = vec(p.header);
    c[ImGuiCol_TableBorderStrong] = vec(p.grid);
    c[ImGuiCol_TableBorderLight] = vec(p.grid);
    // Plain rows are transparent and show the window background; alternate rows lay a half-opaque
    // tint over it.
    c[ImGuiCol_TableRowBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_TableRowBgAlt] = with_alpha(p.bg2, 0.5f);
    // Translucent, so the field stays visible through the selection.
    c[ImGuiCol_TextSelectedBg] = with_alpha(p.buys, 0.35f);
    c[ImGuiCol_NavHighlight] = vec(p.buys);
    // This layer covers everything behind a modal window, so an opaque value would hide the
    // windows it should only dim.
    c[ImGuiCol_ModalWindowDimBg] = with_alpha(p.bg, 0.6f);
}

}  // namespace dudovevo
