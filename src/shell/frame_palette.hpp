#pragma once

#include <cstdint>

#include "shell/theme.hpp"

namespace dudovevo {

// The colours one frame draws with, built from the theme's application group every frame. Every slot
// is premultiplied RGBA; a slot named after a theme key is that key's colour.
struct FramePalette {
    Rgba bg;
    Rgba bg2;
    Rgba top_panel;
    Rgba top_text;
    Rgba header;
    Rgba header_tint;    // header moved 8% toward text, opaque
    Rgba header_strong;  // header moved 18% toward text, opaque
    Rgba profit;
    Rgba sells;
    Rgba text;
    Rgba dimmed_text;  // text moved 45% toward bg, opaque
    Rgba buys;
    Rgba best_ask;
    Rgba best_bid;
    Rgba cluster_buy;
    Rgba cluster_sell;
    Rgba asks;
    Rgba bids;
    Rgba volume;
    Rgba big_volume;
    Rgba loss;
    Rgba grid;

    bool operator==(const FramePalette&) const = default;
};

FramePalette build_frame_palette(const Theme& theme);

// Red, green and blue times opacity / 255, rounded; opacity kept.
Rgba premultiplied(Rgba c);

// Red, green and blue of `a` moved toward `b` by `f` (a + (b - a) * f, rounded half away from zero,
// clamped to 0..255), opacity 255.
Rgba blend_toward(Rgba a, Rgba b, double f);

// The colour as one 32-bit value with red in the lowest byte and opacity in the highest, the layout
// the GUI toolkit's colour words use.
constexpr std::uint32_t packed_colour(Rgba c) {
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

}  // namespace dudovevo
