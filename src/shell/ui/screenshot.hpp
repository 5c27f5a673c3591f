#pragma once

#include <filesystem>

#include "core/result.hpp"

namespace dudovevo {

// Writes the current OpenGL framebuffer (width × height pixels from the bottom-left corner) to `file` as an
// RGB PNG, top row first. The PNG is written beside the target and renamed over it, so a reader never sees
// half a file.
Result<void> save_framebuffer_png(const std::filesystem::path& file, int width, int height);

}  // namespace dudovevo
