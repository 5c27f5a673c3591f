#pragma once

#include "ladder/frame_input.hpp"

namespace dudovevo {

struct DudovevoApp;

// One frame of the main window, on the main thread between ImGui's NewFrame and Render: the per-frame
// housekeeping (theme file, Shabbat mode), then the hotkeys of this frame's keyboard, then the bars, the open
// windows and the side panel, then the holiday decorations over everything. It never waits: work that needs
// the network is spawned as a task whose result a later frame reads.
void update_frame(DudovevoApp& app, const FrameInput& input = {});

}  // namespace dudovevo
