/*
 * Holds the update decisions apart from the drawing: what a frame has to do, what the top bar
 * entry says, and how the tasks start. update_frame_rules takes one-time signals out of the fields
 * and returns them as a step, which apply_update_frame_rules carries out once the lock is
 * released. The tasks run on app.runtime and share app.update_state with the windows.
 */
#include "shell/update_actions.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/task.hpp"
#include "core/text.hpp"
#include "services/update_check.hpp"
#include "services/update_install.hpp"
#include "shell/dudovevo_app.hpp"

namespace dudovevo {

UpdateFrameStep update_frame_rules(UpdateFields& fields, bool window_open) {
    UpdateFrameStep step;
    // The failure is cleared as it is read, so it opens the window once and the user can close it
    // again.
    if (fields.failed) {
        fields.failed = false;
        step.open_window = true;
    }
    // The mark is set only when this rule opens the window; if it is already open, the mark stays
    // unset.
    if (fields.info && fields.info->required && !fields.required_shown && !window_open) {
        step.open_window = true;
        fields.required_shown = true;
    }
    if (fields.restart_path) {
        step.relaunch = std::move(fields.restart_path);
        // Moving from an optional leaves it holding a value, so without the reset the next frame
        // would relaunch again.
        fields.restart_path.reset();
    }
    return step;
}

UpdateBarEntry update_bar_entry(const std::optional<UpdateInfo>& info, bool installing, float progress) {
    UpdateBarEntry entry;
    if (!info) {
        entry.label = "Обновление";
        return entry;
    }
    entry.installs = true;
    entry.enabled = !installing;
    if (installing) {
        char percent[64];
        // Rounds to a whole percent: 0.456 becomes "46".
        std::snprintf(percent, sizeof percent, "%.0f", static_cast<double>(progress) * 100.0);
        entry.label = "Обновление… " + std::string(percent) + "%";
    } else {
        entry.label = "Обновить до " + info->latest;
    }
    entry.hover = trim_white_space(info->notes).empty()
                      ? "установить новую версию и перезапустить терминал"
                      : "Что нового:\n" + info->notes + "\n\nНажми — установится и терминал перезапустится";
    return entry;
}

std::string update_progress_text(float progress) {
    const float clamped = std::isnan(progress) ? 0.0f : std::fmin(std::fmax(progress, 0.0f), 1.0f);
    // The cast truncates, so 0.999 gives "99%" and "100%" appears only at full progress.
    return std::to_string(static_cast<int>(clamped * 100.0f)) + "%";
}

void apply_update_frame_rules(DudovevoApp& app) {
    const UpdateFrameStep step =
        app.update_state->with_lock([&](UpdateFields& f) { return update_frame_rules(f, app.update_open); });
    if (step.open_window) app.update_open = true;
    if (step.relaunch) {
        relaunch_app(*step.relaunch);
        app.close_requested = true;
    }
}

void start_update_check_loop(DudovevoApp& app) {
    // The app keeps this task's handle, while the one-off tasks below are detached and nothing
    // waits for them.
    app.update_check_task = spawn(app.runtime, "update-check", update_check_loop(app.update_state));
}

void start_update_check(DudovevoApp& app) {
    spawn(app.runtime, "update-check-once", check_for_update(app.update_state)).detach();
}

void start_update_install(DudovevoApp& app) {
    spawn(app.runtime, "update-install", install_update_task(app.update_state)).detach();
}

}  // namespace dudovevo
