#pragma once

#include "shell/frame_palette.hpp"

namespace dudovevo {

// Colours ImGui's own widgets with this frame's palette, so a theme change shows on the next frame.
void apply_palette_to_style(const FramePalette& palette);

}  // namespace dudovevo
