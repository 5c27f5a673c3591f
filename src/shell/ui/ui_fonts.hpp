#pragma once

struct ImFont;
struct ImFontAtlas;

namespace dudovevo {

// Text sizes of the window, in points.
inline constexpr float kBodyTextSize = 15.0f;
inline constexpr float kLabelTextSize = 14.0f;
inline constexpr float kHintTextSize = 12.0f;

enum class UiFont { Body = 0, Label = 1, Hint = 2 };

// Adds the embedded font at the window's text sizes (Latin, Cyrillic and the punctuation, arrows and
// symbols the window draws) to the atlas, the body size first so it becomes the default. Call before
// the atlas is built.
void load_ui_fonts(ImFontAtlas& atlas);

// One of the fonts load_ui_fonts added to the current ImGui context's atlas.
ImFont* ui_font(UiFont which);

}  // namespace dudovevo
