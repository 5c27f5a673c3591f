#pragma once

#include <string>
#include <vector>

#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// The floating window "Лог" with the log buffer's lines (this frame's copy), newest at the bottom; it
// follows new lines while scrolled to the end. Shown while `log_open` is set.
void log_window(DudovevoApp& app, const FramePalette& palette, const std::vector<std::string>& lines);

}  // namespace dudovevo
