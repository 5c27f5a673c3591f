#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "ladder/ladder_view_settings.hpp"
#include "shell/frame_palette.hpp"

namespace dudovevo {

// The body of the "Стакан и лента" section: one row per value, each followed by 4 px, with a
// separator after the bar thresholds. Edits take effect in every ladder from the next frame.
void ladder_view_settings(const FramePalette& palette, LadderViewSettings& settings);

// One row of the section: a label cell `label_width` wide filled with the palette's bg (the label
// wrapped 20 short of the cell, `hint` as its tooltip when not empty), then `control` to its right,
// 8 px on. Leaves the cursor at the row's left edge, just under the row.
void settings_row(const FramePalette& palette, float label_width, std::string_view label,
                  std::string_view hint, const std::function<void()>& control);

// The entries of the interval combo box; picking one sets `cluster_minutes`.
void cluster_interval_menu(std::uint64_t& cluster_minutes);

}  // namespace dudovevo
