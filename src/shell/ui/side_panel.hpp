#pragma once

#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// The panel along the left edge: every connection with its colour, venue badge and state. Clicking one
// opens its editor in the settings window.
void side_panel(DudovevoApp& app, const FramePalette& palette);

}  // namespace dudovevo
