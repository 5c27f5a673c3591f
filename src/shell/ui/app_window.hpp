#pragma once

#include "core/result.hpp"

namespace dudovevo {

struct DudovevoApp;

// Window geometry and repaint period.
inline constexpr int kWindowWidth = 1100;
inline constexpr int kWindowHeight = 900;
inline constexpr double kFramePeriodSeconds = 0.033;

// Opens the main window and runs the frame loop on the calling (main) thread until the window is closed.
// The window is repainted at least every kFramePeriodSeconds with or without input, since task results
// only show up on the next repaint. An error means the window system could not start.
Result<void> run_app_window(DudovevoApp& app);

}  // namespace dudovevo
