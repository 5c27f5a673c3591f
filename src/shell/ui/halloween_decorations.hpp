#pragma once

struct ImDrawList;
struct ImVec2;

namespace dudovevo {

// Halloween mode's decorations, painted over everything else: cobwebs in the top corners, pumpkins in the
// bottom corners and a few bats drifting across the top. Only paint, no widgets, so they never take a
// click away from the window. `time_s` moves the bats.
void draw_halloween_decorations(ImDrawList& draw, const ImVec2& display_size, double time_s);

}  // namespace dudovevo
