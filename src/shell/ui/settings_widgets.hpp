#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "shell/frame_palette.hpp"

namespace dudovevo {

// Width of the label cell of every settings row.
inline constexpr float kSettingsLabelWidth = 400.0f;

// The colour as ImGui's colour word.
std::uint32_t im_colour(Rgba c);

// The label cell of a settings row, drawn at the cursor: wrapped, centred vertically, 10 from its
// left edge, at the label text size in the palette's text colour, at least 30 high, on the palette's
// bg when `filled`. `hover` (may be empty) shows when the label is hovered. Returns where the cell
// is; the cursor stays right after the cell's item.
struct LabelCell {
    float left = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
};
LabelCell settings_label_cell(std::string_view label, const FramePalette& palette, std::string_view hover,
                              float label_width, bool filled);

// Starts one settings row: the label cell (wrapped, centred vertically, 10 from its left edge, at the
// label text size in the palette's text colour; at least 30 high), then the cursor on the same line,
// 8 further on, lined up for a framed widget. `hover` (may be empty) shows when the label is hovered.
void settings_row(std::string_view label, const FramePalette& palette, std::string_view hover = {},
                  float label_width = kSettingsLabelWidth);

// One line of explanation in the hint style: hint text size, dimmed, 10 of spacing above.
// "Удалить", then "Да, удалить" / "Нет" in its place; true in the frame the user confirms. The
// pending state is kept per ImGui id scope, so call it once inside each row's scope.
bool delete_button_with_confirm(const FramePalette& palette);

void hint_text(std::string_view text, const FramePalette& palette);

// 4 of space, a 1-high line across the available width, 6 of space.
void separator_line(Rgba colour);

// A section that folds under a header with a triangle; open at first, its state kept by ImGui under
// `id`. The body is drawn inside a frame while the section is open.
void collapsible_section(std::string_view title, std::string_view id, const FramePalette& palette,
                         const std::function<void()>& body);

// A filled square of the opaque colour with corner rounding 3, outlined 2 inside its edge when
// `outlined`. It is one ImGui item, so IsItemClicked/IsItemHovered work on it.
void paint_colour_box(std::array<std::uint8_t, 3> rgb, bool outlined, float side,
                      const FramePalette& palette);

}  // namespace dudovevo
