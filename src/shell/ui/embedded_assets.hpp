#pragma once

#include <span>

namespace dudovevo {

// Files compiled into the binary, so the window needs nothing from the disk.
std::span<const unsigned char> embedded_ui_font();   // DejaVu Sans (TrueType), has Cyrillic
std::span<const unsigned char> embedded_icon_png();  // the window icon

}  // namespace dudovevo
