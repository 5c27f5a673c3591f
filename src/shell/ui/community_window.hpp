#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

inline constexpr float kCommunityPanelWidth = 320.0f;

// The nick colours by index; index 0 stands for the palette's profit colour (the value here is the
// default theme's).
inline constexpr std::array<Rgba, 7> NICK_COLORS = {{
    {61, 186, 128, 255},
    {120, 170, 240, 255},
    {240, 200, 90, 255},
    {230, 130, 190, 255},
    {170, 140, 230, 255},
    {110, 210, 200, 255},
    {230, 150, 100, 255},
}};

// h = 7, then h * 31 + byte for each byte (mod 2^32); the index is h mod 7.
std::size_t nick_colour_index(std::string_view nick);
Rgba nick_colour(std::string_view nick, const FramePalette& palette);

// The side panel at the right edge while `community_open` is set; the flag is copied into the state
// first.
void show_community_panel(DudovevoApp& app, const FramePalette& palette);

// The panel's body.
void community_window(DudovevoApp& app, const FramePalette& palette);

}  // namespace dudovevo
