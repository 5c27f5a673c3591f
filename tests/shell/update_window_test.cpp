/*
 * Checks the update feature from its stored fields up to the drawn window. The first tests hand
 * UpdateFields to functions that return rows, texts or a step, and compare the results with tables
 * of cases. update_frame_rules also changes the fields it is given: a failure and a restart path
 * are signals that one frame uses up, and a required release is remembered once it has opened the
 * window. The last tests draw real ImGui frames without a screen and look at the app's flags and
 * the user's requests afterwards.
 */
#include "shell/ui/update_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_fixture.hpp"
#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"
#include "shell/update_actions.hpp"

namespace dudovevo {
namespace {

using Kind = UpdateRowKind;

// Only the version, the required flag and the notes vary between tests; the other fields stay
// fixed, so a difference in a result comes from one of these three.
UpdateInfo release(const std::string& latest, bool required = false, const std::string& notes = "") {
    return UpdateInfo{.latest = latest,
                      .url = "https://x/p.zip",
                      .notes = notes,
                      .sha256 = "",
                      .sig = "ab",
                      .required = required};
}

// Reduces rows to their kinds, so that a whole layout fits in one comparison; texts and flags are
// checked separately by index.
std::vector<Kind> kinds(const std::vector<UpdateRow>& rows) {
    std::vector<Kind> out;
    for (const UpdateRow& r : rows) out.push_back(r.kind);
    return out;
}

TEST(UpdateSection, RowsPerState) {
    struct Case {
        const char* name;
        UpdateFields fields;
        std::vector<Kind> rows;
    };
    UpdateFields checked;
    checked.status = "установлена последняя версия (0.4.2)";
    UpdateFields offered;
    offered.info = release("0.4.3", false, "исправления\n");
    UpdateFields blank_notes;
    // Notes of nothing but white space count as no notes, so both the notes row and the separator
    // after it drop out.
    blank_notes.info = release("0.4.3", true, "  \n\t ");
    // A copy of the offered state, so that only the flag and the status tell the two cases apart.
    // The status adds a row at the end and leaves the indexes before it as they were.
    UpdateFields installing = offered;
    installing.installing = true;
    installing.status = "загружаю 0.4.3…";
    const Case cases[] = {
        {"nothing known", UpdateFields{}, {Kind::InstalledVersion, Kind::CheckButton}},
        {"after a check", checked, {Kind::InstalledVersion, Kind::CheckButton, Kind::Status}},
        {"offered with notes",
         offered,
         {Kind::InstalledVersion, Kind::NewVersion, Kind::Separator, Kind::Notes, Kind::Separator,
          Kind::InstallRow, Kind::SignatureNote}},
        {"blank notes",
         blank_notes,
         {Kind::InstalledVersion, Kind::NewVersion, Kind::Separator, Kind::InstallRow, Kind::SignatureNote}},
        {"installing",
         installing,
         {Kind::InstalledVersion, Kind::NewVersion, Kind::Separator, Kind::Notes, Kind::Separator,
          Kind::InstallRow, Kind::SignatureNote, Kind::Status}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kinds(update_section_rows(c.fields)), c.rows);
    }
    // The indexes follow the "installing" layout above: 1 is the new version, 3 the notes, 5 the
    // install row and 6 the signature note. A row added or moved there shifts them.
    const auto rows = update_section_rows(installing);
    // None of the fields set here holds the installed version, so this literal has to follow the
    // one the program reports.
    EXPECT_EQ(rows[0].text, "0.4.2");
    EXPECT_EQ(rows[1].text, "0.4.3");
    EXPECT_EQ(rows[3].text, "исправления\n");  // as it came
    EXPECT_TRUE(rows[5].disabled);
    EXPECT_TRUE(rows[5].show_bar);
    EXPECT_EQ(rows[6].text,
              "Файл обновления проверяется по подписи разработчика; неподписанный или изменённый файл не "
              "устанавливается.");
    EXPECT_TRUE(update_section_rows(blank_notes)[1].required);
    // With no release known, the second row is the check button, and a running install greys it
    // out.
    UpdateFields checking_while_installing;
    checking_while_installing.installing = true;
    EXPECT_TRUE(update_section_rows(checking_while_installing)[1].disabled);
}

TEST(UpdateSection, ProgressTextIsCutNotRounded) {
    struct Case {
        float progress;
        const char* text;
        float fill;
    };
    // The percentage is cut, so 0.999 gives 99% and 100% appears only when the download is
    // complete. Values outside 0 to 1 are clamped for both the text and the bar: 1.7 fills it to 1
    // and -0.3 leaves it empty.
    const Case cases[] = {{0.999f, "99%", 0.999f}, {0.0f, "0%", 0.0f},  {0.5f, "50%", 0.5f},
                          {1.7f, "100%", 1.0f},    {-0.3f, "0%", 0.0f}, {1.0f, "100%", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(update_progress_text(c.progress), c.text);
        UpdateFields f;
        f.info = release("0.4.3");
        f.installing = true;
        f.progress = c.progress;
        const auto rows = update_section_rows(f);
        // Without notes the install row moves up to index 3, after the two versions and the
        // separator.
        EXPECT_FLOAT_EQ(rows[3].fill, c.fill);
        EXPECT_EQ(rows[3].bar_text, c.text);
    }
}

TEST(UpdateFrameRules, OpensOnceAndTakesTheRestartPath) {
    struct Case {
        const char* name;
        bool failed;
        bool required;
        bool required_shown;
        bool window_open;
        bool restart;
        bool opens;
        bool shown_after;
    };
    // A failed install asks for the window even when it is already open. A required release asks
    // for it once, and only while it is closed; if the window is open already, the release is not
    // marked as shown, so it can still open the window in a later frame.
    const Case cases[] = {
        {"quiet", false, false, false, false, false, false, false},
        {"failed install", true, false, false, false, false, true, false},
        {"failed while open", true, false, false, true, false, true, false},
        {"required, first time", false, true, false, false, false, true, true},
        {"required, already shown", false, true, true, false, false, false, true},
        {"required, window already open", false, true, false, true, false, false, false},
        {"restart", false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFields f;
        f.failed = c.failed;
        if (c.required) f.info = release("0.4.3", true);
        f.required_shown = c.required_shown;
        if (c.restart) f.restart_path = "/Applications/Kestrix Dudovevo.app";
        // The fields are passed to be changed, and the checks below read both the returned step
        // and what is left in them.
        const UpdateFrameStep step = update_frame_rules(f, c.window_open);
        EXPECT_EQ(step.open_window, c.opens);
        // The flag is used up by the frame that sees it; left set, it would open the window again
        // in each following frame.
        EXPECT_FALSE(f.failed);
        EXPECT_EQ(f.required_shown, c.shown_after);
        EXPECT_EQ(step.relaunch.has_value(), c.restart);
        EXPECT_FALSE(f.restart_path.has_value());  // taken, leaving none
    }
}

TEST(UpdateBarEntry, LabelsAndHovers) {
    struct Case {
        const char* name;
        std::optional<UpdateInfo> info;
        bool installing;
        float progress;
        std::string label;
        std::string hover;
        bool enabled;
        bool installs;
    };
    const std::string plain_hover = "установить новую версию и перезапустить терминал";
    // The bar label rounds and does not clamp, unlike the section's progress text: 0.426 becomes
    // 43% and 1.25 becomes 125%. During an install the entry is disabled but still counts as an
    // installing one, and blank notes fall back to the plain hover text.
    const Case cases[] = {
        {"no release", std::nullopt, false, 0.0f, "Обновление", "", true, false},
        {"release", release("0.4.3"), false, 0.0f, "Обновить до 0.4.3", plain_hover, true, true},
        {"blank notes", release("0.4.3", false, " \n"), false, 0.0f, "Обновить до 0.4.3", plain_hover, true,
         true},
        {"notes", release("0.4.3", false, "быстрее"), false, 0.0f, "Обновить до 0.4.3",
         "Что нового:\nбыстрее\n\nНажми — установится и терминал перезапустится", true, true},
        {"installing", release("0.4.3"), true, 0.426f, "Обновление… 43%", plain_hover, false, true},
        {"past the stated length", release("0.4.3"), true, 1.25f, "Обновление… 125%", plain_hover, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateBarEntry entry = update_bar_entry(c.info, c.installing, c.progress);
        EXPECT_EQ(entry.label, c.label);
        EXPECT_EQ(entry.hover, c.hover);
        EXPECT_EQ(entry.enabled, c.enabled);
        EXPECT_EQ(entry.installs, c.installs);
    }
}

// Keeps one UI and one palette across frames, so that a test can draw several frames in a row and
// see what the app carries from one to the next.
class UpdateWindowAppTest : public AppTest {
  protected:
    void frame() {
        ui_.bare_frame([&] { show_update_window(app_, palette_); });
    }
    HeadlessUi ui_;
    FramePalette palette_ = build_frame_palette(default_theme());
};

TEST_F(UpdateWindowAppTest, FrameOpensTheWindowByItselfAndRelaunches) {
    app_.update_state->with_lock([](UpdateFields& f) { f.failed = true; });
    frame();
    EXPECT_TRUE(app_.update_open);
    EXPECT_FALSE(app_.update_state->copy().failed);

    // The window is closed by hand before each of the next two frames, so whether it is open
    // afterwards depends on that frame alone. The release stays the same, and the second frame
    // must leave the window closed.
    app_.update_open = false;
    app_.update_state->set_info(release("0.4.3", true));
    frame();
    EXPECT_TRUE(app_.update_open);
    app_.update_open = false;
    frame();
    EXPECT_FALSE(app_.update_open);  // once per run

    // A bundle without a program: nothing is started, but the path is taken and the window closes.
    app_.update_state->with_lock([&](UpdateFields& f) { f.restart_path = home_.home() / "Gone.app"; });
    frame();
    EXPECT_TRUE(app_.close_requested);
    EXPECT_FALSE(app_.update_state->copy().restart_path);
}

TEST_F(UpdateWindowAppTest, CheckButtonAsksForACheck) {
    UpdateState state;
    UpdateRequests requests;
    auto body = [&] { update_window(state, palette_, requests); };
    // ImGui derives a widget's id from its label and the id stack, so the same entry is pushed
    // here to get the id the drawn button will have. This has to happen inside a frame, because
    // the stack belongs to the current window.
    const ImGuiID button = [&] {
        ImGuiID id = 0;
        ui_.frame([&] {
            ImGui::PushID("Обновление###upd_main");
            id = ImGui::GetID("Проверить обновления");
            ImGui::PopID();
        });
        return id;
    }();
    std::optional<ImVec2> at;
    // The button's place depends on the layout, so it is searched for from the top, every second
    // pixel down to 299, stopping at the first line that hits it.
    for (float y = 1; y < 300 && !at; y += 2) {
        if (auto x = ui_.find_on_line(button, y, body)) at = ImVec2{*x, y};
    }
    ASSERT_TRUE(at) << "the check button was not drawn";
    // The search drew the window many times with this same object, so it is emptied to let the
    // checks below see only what the click asked for.
    requests = {};
    ui_.click(at->x, at->y, [&] { update_window(state, palette_, requests); });
    EXPECT_TRUE(requests.check);
    EXPECT_FALSE(requests.install);
}

}  // namespace
}  // namespace dudovevo
