/*
 * Draws the hotkey settings tab and the help window, both from the bindings held in `app.hotkeys`.
 * Rows edit the bindings in place and report it through a bool that passes up from row to group to
 * tab, where one save follows after everything is drawn. The reset button saves by itself, and a
 * click on a key button only toggles capture, so it reports no change.
 */
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "ladder/hotkeys_tab_model.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/hotkey_dispatch.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

constexpr float kTitleCellWidth = 400.0f;
constexpr float kHelpX = 320.0f;
constexpr float kHelpY = 80.0f;
constexpr float kHelpWidth = 640.0f;
constexpr float kHelpHeight = 640.0f;

// Disabled items count as hovered too, so the clear button explains itself even when there is no
// key to clear.
void hover_text(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// A framed widget `height` high at the current font.
void push_frame_height(float height) {
    // Splits the spare height above and below the text: 30 with a 16-point font gives 7 on each
    // side, and a font taller than `height` gives 0. The style stays pushed, so the caller has to
    // pop it.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x,
                                                     std::max(0.0f, (height - ImGui::GetFontSize()) / 2)});
}

void reset_hotkeys_button(DudovevoApp& app) {
    push_frame_height(30.0f);
    ImGui::SetNextItemWidth(420.0f);
    ImGui::InputTextWithHint("##hotkey_search", "Поиск по горячим клавишам...", &app.hotkey_search);
    ImGui::SameLine();
    if (ImGui::Button("Сброс", {90.0f, 30.0f})) {
        app.hotkeys.hotkey_bindings = default_hotkeys();
        save_hotkey_bindings(app);
    }
    hover_text("вернуть клавиши по умолчанию");
    ImGui::PopStyleVar();
}

// One action's row; true when the binding was edited here (a capture saves in the dispatcher).
bool hotkey_editor_row(DudovevoApp& app, const HotkeyAction& action, const FramePalette& palette) {
    bool changed = false;
    // An action without a binding gets a default one in the map here. The reference points into
    // the map, so the widgets below change the stored binding at once.
    HotkeyBinding& binding = app.hotkeys.hotkey_bindings[std::string(action.id)];
    const bool capturing = app.hotkeys.hotkey_capture && *app.hotkeys.hotkey_capture == action.id;
    ImGui::PushID(action.id.data(), action.id.data() + action.id.size());

    settings_row(action.title, palette, action.hint, kTitleCellWidth);

    // Dimmed text marks a binding that would do nothing: switched off or without a key.
    const bool bright = capturing || (binding.on && !binding.key.empty());
    ImGui::PushStyleColor(ImGuiCol_Button, im_colour(capturing ? palette.header_strong : palette.header));
    ImGui::PushStyleColor(ImGuiCol_Text, im_colour(bright ? palette.text : palette.dimmed_text));
    // The toolkit takes the button's identity from the part after ###, so it stays the same button
    // while the visible text changes between the key and the capture prompt.
    const std::string label = key_button_text(app.hotkeys, action.id) + "###key";
    // The label size, so that the capture prompt fits the button.
    ImGui::PushFont(ui_font(UiFont::Label));
    if (ImGui::Button(label.c_str(), {230.0f, 28.0f})) toggle_capture(app.hotkeys, action.id);
    ImGui::PopFont();
    ImGui::PopStyleColor(2);
    hover_text("нажми и затем нужную клавишу");

    ImGui::SameLine();
    ImGui::BeginDisabled(binding.key.empty());
    if (ImGui::Button("×###clear")) {
        // The on/off flag keeps its value, so a key chosen later starts with the old setting.
        binding.key.clear();
        changed = true;
    }
    ImGui::EndDisabled();
    hover_text("убрать клавишу");

    ImGui::SameLine();
    if (ImGui::Checkbox("##on", &binding.on)) changed = true;
    hover_text("включить / выключить");

    for (std::string_view title : also_bound_titles(app.hotkeys.hotkey_bindings, action.id)) {
        ImGui::SameLine();
        ImGui::PushFont(ui_font(UiFont::Hint));
        // Scales the hint font to 11 points; the scale belongs to the window, so it is set back to
        // 1 after each title. The length is passed along because a string view need not end in a
        // null.
        ImGui::SetWindowFontScale(11.0f / kHintTextSize);
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(im_colour(palette.dimmed_text)), "также: %.*s",
                           static_cast<int>(title.size()), title.data());
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    ImGui::PopID();
    return changed;
}

bool hotkey_group_table(DudovevoApp& app, std::string_view group, const std::string& filter,
                        const FramePalette& palette) {
    bool changed = false;
    for (const HotkeyTabRow& row : hotkey_group_rows(group, filter)) {
        if (row.separator_before) separator_line(palette.grid);
        // The row is called before `|| changed`; the other way round, the first edit would stop
        // the later rows from being drawn in that frame.
        changed = hotkey_editor_row(app, *row.action, palette) || changed;
        ImGui::Dummy({0.0f, 4.0f});
    }
    return changed;
}

bool hotkeys_sections(DudovevoApp& app, const FramePalette& palette) {
    bool changed = false;
    const std::string filter = hotkey_filter(app.hotkey_search);
    for (std::string_view group : {kGeneralGroup, kLadderGroup}) {
        const std::string id = "hk_" + std::string(group);
        // Again the call stands before `|| changed`, so an edit in the first group does not hide
        // the second.
        collapsible_section(group, id, palette,
                            [&] { changed = hotkey_group_table(app, group, filter, palette) || changed; });
        ImGui::Dummy({0.0f, 8.0f});
    }
    hint_text(
        "Мышь: ЛКМ по стакану — покупка, ПКМ — продажа, колесо — прокрутка цен. Колонка для клавиш раздела "
        "«Стакан» — та, над которой мышь.",
        palette);
    return changed;
}

}  // namespace

void hotkeys_settings_tab(DudovevoApp& app, const FramePalette& palette) {
    reset_hotkeys_button(app);
    ImGui::Dummy({0.0f, 6.0f});
    bool changed = false;
    // EndChild is due whatever BeginChild returns, as End is for Begin in the help window;
    // EndTable is due only after a BeginTable that returned true.
    if (ImGui::BeginChild("##hotkeys_scroll")) changed = hotkeys_sections(app, palette);
    ImGui::EndChild();
    if (changed) save_hotkey_bindings(app);
}

void help_window(DudovevoApp& app, const FramePalette& palette) {
    // Position and size apply only when the toolkit has none remembered for this window, so a
    // moved or resized window stays as the user left it.
    ImGui::SetNextWindowPos({kHelpX, kHelpY}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({kHelpWidth, kHelpHeight}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Справка###help", &app.help_open, ImGuiWindowFlags_NoCollapse)) {
        // Half of the 24 between columns and of the 6 between rows on each side of a cell.
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {12.0f, 3.0f});
        if (ImGui::BeginTable("##hotkey_help_grid", 2, ImGuiTableFlags_SizingFixedFit)) {
            // Built from the current bindings in each frame, so an edited key shows here without a
            // save.
            for (const HelpRow& row : hotkey_help_rows(app.hotkeys.hotkey_bindings)) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(row.key.c_str());
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(row.text.data(), row.text.data() + row.text.size());
            }
            ImGui::EndTable();
        }
        ImGui::PopStyleVar();
        ImGui::Dummy({0.0f, 6.0f});
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(im_colour(palette.dimmed_text)),
                           "Назначить клавиши: Настройки → Горячие клавиши");
    }
    ImGui::End();
}

}  // namespace dudovevo
