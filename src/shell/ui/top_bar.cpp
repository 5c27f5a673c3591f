/*
 * Lays out the bar along the top edge, whose buttons flip the app's window flags; the windows
 * themselves are drawn elsewhere from those flags. Entries run from left to right on one line, and
 * chat_buttons comes last because it measures the item before it to place its pair at the right
 * end. The only locked access is a short read of the unread support count.
 */
#include "shell/ui/top_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/column_header.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/panel_window.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/support_window.hpp"
#include "shell/ui/update_window.hpp"

namespace dudovevo {
namespace {

// A button that shows whether the window it toggles is open.
void toggle_button(const char* label, bool& open, const FramePalette& palette) {
    // The click below may flip `open`, so the old value decides both the push and the pop; testing
    // `open` again would leave ImGui's colour stack unbalanced.
    const bool was_open = open;
    if (was_open) ImGui::PushStyleColor(ImGuiCol_Button, im_colour(palette.header_strong));
    if (ImGui::Button(label)) open = !open;
    if (was_open) ImGui::PopStyleColor();
}

// Lit while support replies wait unread.
void support_button(DudovevoApp& app, std::uint64_t unread, const FramePalette& palette) {
    if (unread == 0) {
        toggle_button("Поддержка###support", app.support_open, palette);
        return;
    }
    // Both forms of the button end in "###support", so its ImGui id stays the same while the count
    // in the label changes.
    const std::string label = support_button_label(unread) + "###support";
    ImGui::PushStyleColor(ImGuiCol_Button, im_colour(palette.profit));
    if (ImGui::Button(label.c_str())) app.support_open = !app.support_open;
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("новый ответ поддержки");
}

float button_width(const std::string& label) {
    // `true` leaves out what follows "##", as the button itself does when drawn.
    return ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

// "Поддержка" and "Чат" at the bar's right end, where a longer update label never moves them.
void chat_buttons(DudovevoApp& app, const FramePalette& palette) {
    std::uint64_t unread = 0;
    {
        // Locked just for the copy; the layout and drawing below work on that number.
        std::lock_guard lock(app.support_chat->mutex);
        unread = app.support_chat->unread;
    }
    const float width =
        button_width(support_button_label(unread)) + ImGui::GetStyle().ItemSpacing.x + button_width("Чат");
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Never over the entry before them on a narrow window.
    const float after = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x;
    // SameLine takes an offset from the window's left edge, so the item's screen position was made
    // relative first. With `right` 1000 and `width` 200 the pair starts at 800, but at 850 if
    // `after` is 850.
    ImGui::SameLine(std::max(right - width, after));
    support_button(app, unread, palette);
    ImGui::SameLine();
    toggle_button("Чат", app.community_open, palette);
}

}  // namespace

void top_bar(DudovevoApp& app, const FramePalette& palette) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    place_next_panel({0, 0}, {display.x, kTopBarHeight});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(palette.top_panel));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(palette.top_text));
    // Pushed before Begin, which reads the window's padding, border and background when it starts.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8.0f, 6.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (ImGui::Begin("##top_bar", nullptr, kPanelWindowFlags)) {
        toggle_button("Настройки", app.settings_open, palette);
        ImGui::SameLine();
        toggle_button("Лог", app.log_open, palette);
        ImGui::SameLine();
        add_column_menu(app);
        ImGui::SameLine();
        top_bar_ticker_search(app, palette);
        ImGui::SameLine();
        toggle_button("?", app.help_open, palette);
        ImGui::SameLine();
        top_bar_update_entry(app);
        chat_buttons(app, palette);
    }
    ImGui::End();
    // Two variables and two colours were pushed, and they are popped whether or not Begin returned
    // true.
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
}

}  // namespace dudovevo
