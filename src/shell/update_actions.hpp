#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "services/update_state.hpp"

namespace dudovevo {

struct DudovevoApp;

// What the frame does for the update window before drawing, worked out with the state locked: a
// failed install opens the window once (the flag is cleared), a required release opens it once per
// run, and a freshly installed bundle is taken for the relaunch.
struct UpdateFrameStep {
    bool open_window = false;
    std::optional<std::filesystem::path> relaunch;
};
UpdateFrameStep update_frame_rules(UpdateFields& fields, bool window_open);

// The top bar's update entry for the copied state.
struct UpdateBarEntry {
    std::string label;
    std::string hover;      // empty: none
    bool enabled = true;    // off while installing
    bool installs = false;  // a click installs; otherwise it toggles the update window
};
UpdateBarEntry update_bar_entry(const std::optional<UpdateInfo>& info, bool installing, float progress);

// The progress bar's text: the fraction clamped to 0..1, times 100, cut to a whole number ("99%").
std::string update_progress_text(float progress);

// The frame's rules applied to the application: opens the window, relaunches the new bundle and asks
// the window to close.
void apply_update_frame_rules(DudovevoApp& app);

// The tasks: the check loop started with the window, one extra check, one install.
void start_update_check_loop(DudovevoApp& app);
void start_update_check(DudovevoApp& app);
void start_update_install(DudovevoApp& app);

}  // namespace dudovevo
