#pragma once

#include <cstdint>
#include <span>

#include "ladder/ladder_model.hpp"

struct ImDrawList;
struct ImFont;

namespace dudovevo {

// The shell font a ladder text of this size is drawn with: the loaded one nearest in size, so that
// scaling stays small. Measuring and painting both go through it.
ImFont* ladder_font(float font_size);

// Widths of texts as paint_ladder lays them out, for the ladder model.
TextMeasure ladder_text_measure();

// A premultiplied colour word as ImGui's straight-alpha blending expects it.
std::uint32_t straight_colour(std::uint32_t premultiplied);

// Appends the commands to the draw list in order, within the list's current clip rectangle (which a
// command's clip only narrows). Rectangle fills run under a premultiplied blend switched on by a draw
// callback; texts, lines, circles and outlines keep ImGui's own blend (its glyphs and anti-aliased
// edges are straight alpha) with their colours converted. The list is back on ImGui's blend and its
// clip rectangle when this returns.
void paint_ladder(ImDrawList& draw, std::span<const PaintCommand> commands);

}  // namespace dudovevo
