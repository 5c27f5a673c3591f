#pragma once

#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// The strip along the top of the window with the buttons that open the windows.
void top_bar(DudovevoApp& app, const FramePalette& palette);

}  // namespace dudovevo
