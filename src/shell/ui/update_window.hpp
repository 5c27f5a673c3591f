#pragma once

#include <string>
#include <vector>

#include "services/update_state.hpp"
#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// What the section's buttons asked for in one frame; the frame turns them into tasks after drawing.
struct UpdateRequests {
    bool check = false;
    bool install = false;
};

// The rows of the update section for the state, top to bottom.
enum class UpdateRowKind {
    InstalledVersion,
    CheckButton,
    NewVersion,
    Notes,
    Separator,
    InstallRow,
    SignatureNote,
    Status
};
struct UpdateRow {
    UpdateRowKind kind;
    std::string text{};      // the version, the notes or the status line
    bool required = false;   // NewVersion: the mandatory note follows
    bool disabled = false;   // the row's button
    bool show_bar = false;   // InstallRow: the progress bar follows
    float fill = 0.0f;       // the bar's fill, clamped
    std::string bar_text{};  // the bar's text
};
std::vector<UpdateRow> update_section_rows(const UpdateFields& fields);

// The rows, drawn with the state locked by the caller.
void installed_version_row(const FramePalette& palette);
void check_update_row(bool installing, const FramePalette& palette, UpdateRequests& requests);
void new_version_row(const std::string& latest, bool required, const FramePalette& palette);
void update_progress_bar(const UpdateRow& row, UpdateRequests& requests);
void update_section(const UpdateFields& fields, const FramePalette& palette, UpdateRequests& requests);

// The section inside its collapsible frame, with the state locked while it draws.
void update_window(UpdateState& state, const FramePalette& palette, UpdateRequests& requests);

// The frame's part: the rules before drawing, the window "Обновление" (kept open while a required
// release is known) and the tasks its buttons asked for.
void show_update_window(DudovevoApp& app, const FramePalette& palette);

// The top bar's entry.
void top_bar_update_entry(DudovevoApp& app);

// The section as the settings window hosts it; its buttons start their tasks at once.
void update_settings_section(DudovevoApp& app, const FramePalette& palette);

}  // namespace dudovevo
