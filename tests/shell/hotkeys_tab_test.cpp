/*
 * Draws the hotkey settings tab in a headless ImGui and checks what it does to the bindings and to
 * hotkeys.json. The reset button is found by scanning the first row, then clicked at that point,
 * and the result is read both from app_ and from the saved file. Drawing without a click must
 * change neither.
 */
#include <gtest/gtest.h>

#include <string>

#include "ladder/hotkeys_tab_model.hpp"
#include "shell/app_fixture.hpp"
#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"
#include "shell/ui/settings_tabs.hpp"

namespace dudovevo {
namespace {

class HotkeysTabTest : public AppTest {
  protected:
    void draw() { hotkeys_settings_tab(app_, palette_); }

    // A point on the item `label` of the first row, where the search field and "Сброс" are.
    std::optional<ImVec2> find_in_first_row(const char* label) {
        // The scan tries heights 4, 10, 16 and so on up to 58 and draws the tab as it goes, so it
        // relies on drawing having no side effects of its own.
        const ImGuiID id = ui_.panel_id(label);
        for (float y = 4; y < 60; y += 6) {
            if (auto x = ui_.find_on_line(id, y, [&] { draw(); })) return ImVec2{*x, y};
        }
        return std::nullopt;
    }

    FramePalette palette_ = build_frame_palette(default_theme());
    HeadlessUi ui_;
};

TEST_F(HotkeysTabTest, ResetRestoresEveryKeyAndSwitchAndSavesAtOnce) {
    app_.hotkeys.hotkey_bindings.at("center") = HotkeyBinding{"", false};
    app_.hotkeys.hotkey_bindings.at("cancel_limits") = HotkeyBinding{"F7", false};
    const auto reset = find_in_first_row("Сброс");
    ASSERT_TRUE(reset);
    // Still no file after the scan has drawn the tab with changed bindings: the click alone has to
    // cause the save.
    EXPECT_FALSE(file_text("hotkeys.json"));
    ui_.click(reset->x, reset->y, [&] { draw(); });
    EXPECT_EQ(app_.hotkeys.hotkey_bindings, default_hotkeys());
    const auto text = file_text("hotkeys.json");
    ASSERT_TRUE(text);
    // Parsing the file back proves that the defaults survive being written and read, not just that
    // something was saved.
    EXPECT_EQ(parse_hotkeys(*text), default_hotkeys());
}

TEST_F(HotkeysTabTest, DrawingAloneChangesNothing) {
    app_.hotkey_search = "отмен";
    for (int i = 0; i < 3; ++i) ui_.frame([&] { draw(); });
    ui_.bare_frame([&] {
        app_.help_open = true;
        help_window(app_, palette_);
    });
    EXPECT_EQ(app_.hotkeys.hotkey_bindings, default_hotkeys());
    EXPECT_FALSE(app_.hotkeys.hotkey_capture);
    EXPECT_FALSE(file_text("hotkeys.json"));
    EXPECT_TRUE(app_.help_open);
}

}  // namespace
}  // namespace dudovevo
