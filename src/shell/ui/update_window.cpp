/*
 * Turns the update state into a list of rows and draws them both in a floating window and inside
 * the settings window. update_section_rows decides what is shown and update_section draws it in
 * that order. Buttons only set flags in UpdateRequests while the state is locked; the two hosts
 * start the matching tasks after the lock is released. The top bar entry works from a copy of the
 * state, so it draws without the lock.
 */
#include "shell/ui/update_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/text.hpp"
#include "services/app_version.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/update_actions.hpp"

namespace dudovevo {

namespace {

constexpr const char* kRequiredNote = "обязательная — до установки новые ордера не отправляются";
constexpr const char* kSignatureNote =
    "Файл обновления проверяется по подписи разработчика; неподписанный или изменённый файл не "
    "устанавливается.";

// The font has no bold face: the text drawn twice, one pixel apart.
void bold_text(const std::string& text, Rgba colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddText(at, im_colour(colour), text.c_str());
    draw.AddText({at.x + 1.0f, at.y}, im_colour(colour), text.c_str());
    // Text added to the draw list does not move the cursor, so an empty item reserves its space,
    // with one extra pixel for the second copy.
    ImGui::Dummy({size.x + 1.0f, size.y});
}

}  // namespace

// Makes no ImGui calls, so the choice of rows depends on the fields alone. Without a known release
// the list is the installed version and the check button; with one, the check button gives way to
// the new version, the notes, the install row and the signature note.
std::vector<UpdateRow> update_section_rows(const UpdateFields& f) {
    std::vector<UpdateRow> rows{{UpdateRowKind::InstalledVersion, std::string(APP_VERSION)}};
    if (!f.info) {
        rows.push_back({.kind = UpdateRowKind::CheckButton, .disabled = f.installing});
    } else {
        rows.push_back(
            {.kind = UpdateRowKind::NewVersion, .text = f.info->latest, .required = f.info->required});
        // Notes of nothing but white space drop out together with their separator, so no empty
        // heading is drawn.
        if (!trim_white_space(f.info->notes).empty()) {
            rows.push_back({.kind = UpdateRowKind::Separator});
            rows.push_back({.kind = UpdateRowKind::Notes, .text = f.info->notes});
        }
        rows.push_back({.kind = UpdateRowKind::Separator});
        // NaN needs its own test because std::clamp would pass it through. Otherwise 1.7 becomes
        // 1.0 and -0.2 becomes 0.0.
        const float fill = std::isnan(f.progress) ? 0.0f : std::clamp(f.progress, 0.0f, 1.0f);
        rows.push_back({.kind = UpdateRowKind::InstallRow,
                        .disabled = f.installing,
                        .show_bar = f.installing,
                        .fill = fill,
                        .bar_text = update_progress_text(f.progress)});
        rows.push_back({.kind = UpdateRowKind::SignatureNote, .text = kSignatureNote});
    }
    // The status line comes last in both cases, and an empty one adds no row.
    if (!f.status.empty()) rows.push_back({.kind = UpdateRowKind::Status, .text = f.status});
    return rows;
}

void installed_version_row(const FramePalette& palette) {
    settings_row("Установлена версия", palette);
    bold_text(std::string(APP_VERSION), palette.text);
}

void check_update_row(bool installing, const FramePalette& palette, UpdateRequests& requests) {
    settings_row("Проверить", palette);
    ImGui::BeginDisabled(installing);
    // The click is only noted here, because the state is still locked while the row draws.
    if (ImGui::Button("Проверить обновления")) requests.check = true;
    ImGui::EndDisabled();
}

void new_version_row(const std::string& latest, bool required, const FramePalette& palette) {
    settings_row("Новая версия", palette);
    bold_text(latest, palette.profit);
    if (required) {
        ImGui::SameLine(0.0f, 8.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.sells));
        ImGui::TextUnformatted(kRequiredNote);
        ImGui::PopStyleColor();
    }
}

// Draws the install button and, when the row asks for it, the bar on the same line.
// update_section_rows sets both flags from `installing`, so the bar appears exactly while the
// button is disabled.
void update_progress_bar(const UpdateRow& row, UpdateRequests& requests) {
    ImGui::BeginDisabled(row.disabled);
    if (ImGui::Button("Установить и перезапустить")) requests.install = true;
    ImGui::EndDisabled();
    if (row.show_bar) {
        ImGui::SameLine(0.0f, 8.0f);
        ImGui::ProgressBar(row.fill, {160.0f, 0.0f}, row.bar_text.c_str());
    }
}

void update_section(const UpdateFields& fields, const FramePalette& palette, UpdateRequests& requests) {
    for (const UpdateRow& row : update_section_rows(fields)) {
        // There is no default case: a kind added to UpdateRowKind draws nothing until it gets a
        // branch here.
        switch (row.kind) {
            case UpdateRowKind::InstalledVersion:
                installed_version_row(palette);
                ImGui::Dummy({0.0f, 4.0f});
                break;
            case UpdateRowKind::CheckButton:
                check_update_row(row.disabled, palette, requests);
                ImGui::Dummy({0.0f, 4.0f});
                break;
            case UpdateRowKind::NewVersion:
                new_version_row(row.text, row.required, palette);
                ImGui::Dummy({0.0f, 4.0f});
                break;
            case UpdateRowKind::Separator: separator_line(palette.grid); break;
            case UpdateRowKind::Notes:
                bold_text("Что нового", palette.text);
                // Zero wraps the notes at the right edge of the content area instead of letting a
                // long line run on.
                ImGui::PushTextWrapPos(0.0f);
                ImGui::TextUnformatted(row.text.c_str());
                ImGui::PopTextWrapPos();
                break;
            case UpdateRowKind::InstallRow: update_progress_bar(row, requests); break;
            case UpdateRowKind::SignatureNote:
            case UpdateRowKind::Status: hint_text(row.text, palette); break;
        }
    }
}

void update_window(UpdateState& state, const FramePalette& palette, UpdateRequests& requests) {
    // One lock covers the whole section, so all its rows describe the same state even while a task
    // is updating it.
    state.with_lock([&](UpdateFields& fields) {
        collapsible_section("Обновление", "upd_main", palette,
                            [&] { update_section(fields, palette, requests); });
        ImGui::Dummy({0.0f, 8.0f});
    });
}

void show_update_window(DudovevoApp& app, const FramePalette& palette) {
    // Runs before update_open is tested, so a window the rules open appears in this same frame.
    apply_update_frame_rules(app);
    UpdateRequests requests;
    if (app.update_open) {
        // 460 wide at least, wider when the rows (400 of label each) need it.
        ImGui::SetNextWindowSizeConstraints({460.0f, 0.0f}, {FLT_MAX, FLT_MAX});
        bool open = true;
        if (ImGui::Begin("Обновление###update_window", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
            update_window(*app.update_state, palette, requests);
        }
        // ImGui needs End after every Begin, even when Begin returned false for a collapsed
        // window.
        ImGui::End();
        // A required release keeps the window up until it is installed.
        if (!open) app.update_open = required_update_pending(*app.update_state);
    }
    // Both flags are handled after drawing, when update_window has already released the state.
    if (requests.install) start_update_install(app);
    if (requests.check) start_update_check(app);
}

void top_bar_update_entry(DudovevoApp& app) {
    const UpdateFields copied = app.update_state->copy();
    const UpdateBarEntry entry = update_bar_entry(copied.info, copied.installing, copied.progress);
    ImGui::BeginDisabled(!entry.enabled);
    // ImGui takes the identity from the part after "###", so the button stays the same one while
    // the percentage in its label changes.
    const std::string label = entry.label + "###update_entry";
    const bool clicked = ImGui::Button(label.c_str());
    ImGui::EndDisabled();
    // A disabled item normally does not count as hovered; the flag keeps the tooltip available
    // during an installation.
    if (!entry.hover.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", entry.hover.c_str());
    }
    if (!clicked) return;
    // With a release known, the click installs it directly; otherwise it opens or closes the
    // update window.
    if (entry.installs) {
        start_update_install(app);
    } else {
        app.update_open = !app.update_open;
    }
}

void update_settings_section(DudovevoApp& app, const FramePalette& palette) {
    // Fresh flags in each frame, so one click starts one task.
    UpdateRequests requests;
    update_window(*app.update_state, palette, requests);
    if (requests.install) start_update_install(app);
    if (requests.check) start_update_check(app);
}

}  // namespace dudovevo
