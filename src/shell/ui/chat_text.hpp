#pragma once

#include <imgui.h>

#include <string>
#include <string_view>

#include "shell/frame_palette.hpp"

namespace dudovevo {

// The size a text takes at `size` points, wrapped at `wrap` (0: not wrapped).
ImVec2 chat_text_size(std::string_view text, float size, float wrap = 0.0f);

// Draws a text at the cursor at `size` points in `colour` as one item, wrapped at `wrap` (0: not
// wrapped). `strong` thickens the strokes, since the window carries one weight of its font.
void chat_text(std::string_view text, float size, Rgba colour, bool strong = false, float wrap = 0.0f);

// A multi-line text box editing `text` in place, with `hint` drawn while it is empty. Returns true in
// the frame Enter (without Shift) was pressed while it had the keyboard focus; the line feeds at the
// end of the text are gone by then. A change made to `text` elsewhere while the box is being edited
// (a send that cleared it) is taken into the box, which would otherwise write its own copy back.
bool chat_input_box(const char* label, std::string& text, ImVec2 size, std::string_view hint,
                    Rgba hint_colour);

}  // namespace dudovevo
