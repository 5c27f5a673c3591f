/*
 * Building blocks for ImGui forms: labelled rows, hints, lines, folding sections, colour squares
 * and a two-step delete button. Several of them reserve their room with a Dummy or
 * InvisibleButton, which also gives ImGui an item to test for hovering or clicks, and paint over
 * it through the window's draw list. Nothing is stored here between frames: fold and confirm
 * states live in ImGui under ids, so callers need distinct id scopes for repeated widgets.
 */
#include "shell/ui/settings_widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {

std::uint32_t im_colour(Rgba c) { return packed_colour(c); }

LabelCell settings_label_cell(std::string_view label, const FramePalette& palette, std::string_view hover,
                              float label_width, bool filled) {
    ImFont* font = ui_font(UiFont::Label);
    // Leaves 10 free on both sides: a cell 400 wide wraps its text at 380.
    const float wrap = label_width - 20.0f;
    const char* begin = label.data();
    const char* end = label.data() + label.size();
    const ImVec2 text = font->CalcTextSizeA(font->FontSize, FLT_MAX, wrap, begin, end);
    // A text 14 high asks for 24 and is raised to 30; one 42 high gets 52.
    const float height = std::max(text.y + 10.0f, 30.0f);

    // Read before the Dummy, which moves the cursor on; the painting below needs the cell's
    // corner.
    const ImVec2 cell = ImGui::GetCursorScreenPos();
    ImGui::Dummy({label_width, height});
    if (!hover.empty() && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(hover.data(), hover.data() + hover.size());
        ImGui::EndTooltip();
    }
    // Draw list calls add no ImGui item, so the Dummy stays the item that SameLine in settings_row
    // continues from.
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    if (filled)
        draw.AddRectFilled(cell, {cell.x + label_width, cell.y + height}, im_colour(palette.bg), 2.0f);
    draw.AddText(font, font->FontSize, {cell.x + 10.0f, cell.y + (height - text.y) / 2},
                 im_colour(palette.text), begin, end, wrap);
    return {cell.x, cell.y, height};
}

void settings_row(std::string_view label, const FramePalette& palette, std::string_view hover,
                  float label_width) {
    const LabelCell cell = settings_label_cell(label, palette, hover, label_width, false);
    ImGui::SameLine(0.0f, 8.0f);
    // Framed widgets after the label sit in the middle of the cell's height.
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x,
                               cell.top + std::max(0.0f, (cell.height - ImGui::GetFrameHeight()) / 2)});
}

void hint_text(std::string_view text, const FramePalette& palette) {
    // ImGui adds ItemSpacing.y after the Dummy, so with a spacing of 4 the Dummy is 6 high and the
    // two make 10.
    ImGui::Dummy({0.0f, 10.0f - ImGui::GetStyle().ItemSpacing.y});
    ImGui::PushFont(ui_font(UiFont::Hint));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.dimmed_text));
    // Lined up with the labels of the rows above.
    ImGui::Indent(10.0f);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::Unindent(10.0f);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void separator_line(Rgba colour) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The spacing ImGui adds counts towards the 4; a larger spacing leaves a Dummy of 0 rather
    // than a negative height.
    ImGui::Dummy({0.0f, std::max(0.0f, 4.0f - spacing)});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + width, at.y + 1.0f}, im_colour(colour));
    ImGui::Dummy({width, 1.0f});
    ImGui::Dummy({0.0f, std::max(0.0f, 6.0f - spacing)});
}

void collapsible_section(std::string_view title, std::string_view id, const FramePalette& palette,
                         const std::function<void()>& body) {
    // ImGui hashes only the part from "###" on, so a title that changes keeps its fold state.
    const std::string label = std::string(title) + "###" + std::string(id);
    if (!ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) return;
    ImGui::PushID(label.c_str());
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::Indent(6.0f);
    ImGui::Dummy({0.0f, 2.0f});
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    ImGui::Dummy({0.0f, 2.0f});
    ImGui::Unindent(6.0f);
    // The last item is the 2 high Dummy below the group, so the frame closes just under the body,
    // however tall it grew.
    const float bottom = ImGui::GetItemRectMax().y;
    ImGui::GetWindowDrawList()->AddRect(top, {top.x + width, bottom}, im_colour(palette.grid), 3.0f);
    ImGui::Dummy({0.0f, 4.0f});
    ImGui::PopID();
}

void paint_colour_box(std::array<std::uint8_t, 3> rgb, bool outlined, float side,
                      const FramePalette& palette) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The id is the same on each call, so two boxes in one id scope would clash.
    ImGui::InvisibleButton("##colour", {side, side});
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(at, {at.x + side, at.y + side}, im_colour(Rgba{rgb[0], rgb[1], rgb[2], 255}), 3.0f);
    if (outlined) {
        draw.AddRect({at.x + 2.0f, at.y + 2.0f}, {at.x + side - 2.0f, at.y + side - 2.0f},
                     im_colour(palette.text), 3.0f, 0, 2.0f);
    }
}

// The first click only sets a flag in the window's storage; the red-or-other `sells` coloured
// button that replaces it in a later frame does the confirming, so one click can't delete.
bool delete_button_with_confirm(const FramePalette& palette) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID confirm_key = ImGui::GetID("##confirm_delete");
    bool confirmed = false;
    if (storage.GetBool(confirm_key)) {
        ImGui::PushStyleColor(ImGuiCol_Button, im_colour(palette.sells));
        confirmed = ImGui::Button("Да, удалить", {100.0f, 0.0f});
        ImGui::PopStyleColor();
        ImGui::SameLine(0.0f, 8.0f);
        if (ImGui::Button("Нет", {50.0f, 0.0f})) storage.SetBool(confirm_key, false);
    } else if (ImGui::Button("Удалить", {100.0f, 0.0f})) {
        storage.SetBool(confirm_key, true);
    }
    // Cleared along with the answer, so a later item under the same id starts with the plain
    // button again.
    if (confirmed) storage.SetBool(confirm_key, false);
    return confirmed;
}

}  // namespace dudovevo
