#pragma once

#include <imgui.h>

#include <string_view>

#include "shell/frame_palette.hpp"

namespace dudovevo {

// The size a text takes at `size` points, wrapped at `wrap` (0: not wrapped).
ImVec2 chat_text_size(std::string_view text, float size, float wrap = 0.0f);

// Draws a text at the cursor at `size` points in `colour` as one item, wrapped at `wrap` (0: not
// wrapped). `strong` thickens the strokes, since the window carries one weight of its font.
void chat_text(std::string_view text, float size, Rgba colour, bool strong = false, float wrap = 0.0f);

}  // namespace dudovevo
