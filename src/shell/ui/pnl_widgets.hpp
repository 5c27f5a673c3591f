#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shell/frame_palette.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {

// Small drawing pieces shared by the "Финрез" and "Ваши сделки" windows and the account section.
void coloured_text(std::string_view text, Rgba colour);
void font_text(std::string_view text, Rgba colour, UiFont font);
// Text drawn twice a pixel apart: the window's font set has no bold face.
void strong_text(std::string_view text, Rgba colour, UiFont font = UiFont::Body);
// Black bold text on a filled rounded box of `background`.
void badge(std::string_view text, Rgba background, UiFont font);
// The hover text of the item just drawn.
void item_hover(std::string_view text);

inline Rgba rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Rgba{r, g, b, 255}; }
inline Rgba rgb(const std::array<std::uint8_t, 3>& c) { return Rgba{c[0], c[1], c[2], 255}; }

}  // namespace dudovevo
