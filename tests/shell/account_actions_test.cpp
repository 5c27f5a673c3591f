/*
 * Runs the account actions end to end: from typed fields or a direct start_account_action call,
 * through a background task and a fake server, to the application state and the platform's secret
 * store. Tasks run apart from the frames, so a test must call finish_tasks before it looks at
 * results. The tests mainly guard the life of the password: it goes out exactly as typed, is wiped
 * after success or on logout, and is kept after a refusal without showing up in logs or files.
 */
#include "shell/account_actions.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/keychain.hpp"
#include "services/account.hpp"
#include "shell/app_fixture.hpp"
#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// Shared by login and registration, so both end in the same signed-in state with token tok-1.
const std::string kLoginReply =
    R"({"token":"tok-1","account":{"email":"trader@example.com","nick":"trader","chat_banned":false}})";

// The settings window's account tab and its tasks on an application state without a window, against
// the fake maker's server and the real Secret Service of scripts/with-secret-service.
class AccountActionsTest : public AppTest {
  protected:
    void SetUp() override {
        // The tests write to a real secret store, so without the variable set by the script they
        // are skipped rather than failed.
        if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
            GTEST_SKIP() << "runs only inside scripts/with-secret-service (make test does that)";
        }
        detail::set_secret_backend(nullptr);  // the platform's store, under this test's services
        server_.route("/api/account/login",
                      [](const RecordedRequest&) { return json_reply(200, kLoginReply); });
        server_.route("/api/account/register",
                      [](const RecordedRequest&) { return json_reply(200, kLoginReply); });
        server_.route("/api/account/logout", [](const RecordedRequest&) { return json_reply(200, "{}"); });
    }
    // The token lies in the platform's store, outside the test's own objects, and would otherwise
    // still be there for the next test.
    void TearDown() override { keychain_delete(kAccountSessionItem); }

    // Every account task started so far has ended; then one frame's password rule runs.
    void finish_tasks() {
        // Joining comes first, because the password rule below depends on how the tasks ended.
        for (const TaskHandle& t : app_.account_tasks) t.join();
        forget_spent_password(app_);
    }

    std::function<void()> tab() {
        return [this] { account_tab(app_, palette_); };
    }
    // A point on the tab's item `label`, inside the section's id scope.
    std::optional<ImVec2> find(const char* label, float x = 560) {
        ImGuiID id = 0;
        // The id is computed inside a frame and under the section's pushed id, because ImGui
        // hashes a label together with the id stack. Without the push the label would give another
        // id and the search would find nothing.
        ui_.frame([&] {
            ImGui::PushID("Аккаунт Kestrix###account");
            id = ImGui::GetID(label);
            ImGui::PopID();
        });
        // Draws the tab before searching, so that a view changed by a finished task is already in
        // place.
        for (int i = 0; i < 2; ++i) ui_.frame(tab());
        // Scans down one column, so x must cross the wanted item; the logout button is looked for
        // at 450 instead of 560.
        if (auto y = ui_.find_on_column(id, x, tab())) return ImVec2{x, *y};
        return std::nullopt;
    }

    ScopedCaTrust trust_;
    FakeMakerServer server_;
    // Takes its address from server_, which therefore has to be declared before it.
    ScopedServerUrl server_url_{server_.base()};
    FramePalette palette_ = build_frame_palette(default_theme());
    HeadlessUi ui_;
};

TEST_F(AccountActionsTest, LoginFromTheTabSendsTheTrimmedEmailAndThePasswordAsTyped) {
    // The three positions are looked up before any typing and used afterwards, which works because
    // typing doesn't move the form's rows.
    const auto email = find("##account_email");
    const auto password = find("##account_password");
    const auto submit = find("Войти");
    ASSERT_TRUE(email && password && submit);
    ui_.click(email->x, email->y, tab());
    ui_.type("  trader@example.com ", tab());
    ui_.click(password->x, password->y, tab());
    ui_.type(" pw 1 ", tab());
    ui_.click(submit->x, submit->y, tab());
    finish_tasks();

    const auto logins = server_.requests_to("/api/account/login");
    ASSERT_EQ(logins.size(), 1u);
    // The e-mail is trimmed for the request, while the password keeps its outer blanks, since they
    // may be part of it.
    EXPECT_EQ(logins[0].body, R"({"client":"dudovevo","email":"trader@example.com","password":" pw 1 "})");
    EXPECT_EQ(keychain_read(kAccountSessionItem), "tok-1");
    EXPECT_EQ(app_.account_state->copy().status, "вы вошли как trader");
    // Done with: the field is empty, the e-mail stays for the next time.
    EXPECT_EQ(app_.account_password, "");
    // Trimming applies to what is sent and leaves the field's own text alone.
    EXPECT_EQ(app_.account_email, "  trader@example.com ");
    // The signed-in view replaces the form on the next frame.
    EXPECT_FALSE(find("##account_email"));
    EXPECT_TRUE(find("Выйти из аккаунта", 450));
}

TEST_F(AccountActionsTest, RegistrationTrimsTheNickAndSpendsThePassword) {
    app_.account_email = "\ttrader@example.com";
    app_.account_password = "pass word";
    app_.account_nick = " trader ";
    // Starts the action directly, without the tab, so the trimming seen below belongs to the
    // action and not to the input fields.
    start_account_action(app_, AccountAction::Register);
    finish_tasks();
    const auto registrations = server_.requests_to("/api/account/register");
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].body,
              R"({"client":"dudovevo","email":"trader@example.com","nick":"trader","password":"pass word"})");
    EXPECT_EQ(app_.account_password, "");
    EXPECT_EQ(app_.account_nick, " trader ");
}

TEST_F(AccountActionsTest, RefusedLoginKeepsThePasswordForAnotherTryAndShowsItNowhere) {
    // Takes the place of the accepting answer that SetUp installed for this path. The error text
    // in the body becomes the status shown to the user.
    server_.route("/api/account/login",
                  [](const RecordedRequest&) { return json_reply(401, R"({"error":"неверный пароль"})"); });
    ::setenv("DEZODA_DEBUG", "1", 1);
    // Capturing starts before the action and ends after the tasks are joined, so what the
    // background task prints is included.
    testing::internal::CaptureStderr();
    app_.account_email = "trader@example.com";
    app_.account_password = "hunter2-secret";
    start_account_action(app_, AccountAction::Login);
    finish_tasks();
    const std::string err = testing::internal::GetCapturedStderr();
    ::unsetenv("DEZODA_DEBUG");

    EXPECT_EQ(app_.account_password, "hunter2-secret");
    const AccountSnapshot s = app_.account_state->copy();
    EXPECT_EQ(s.status, "неверный пароль");
    EXPECT_EQ(s.token, "");
    // Searches for the first part of the password, so a shortened copy would be caught too.
    EXPECT_EQ(err.find("hunter2"), std::string::npos);
    for (const std::string& line : app_.log->lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos);
    // No file of the home folder holds it either.
    for (const auto& entry : fs::recursive_directory_iterator(home_.home())) {
        // The walk also yields folders, which can't be read as text.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << entry.path();
    }
}

TEST_F(AccountActionsTest, LogoutWipesThePasswordAndEndsTheSession) {
    app_.account_email = "trader@example.com";
    app_.account_password = "pw";
    start_account_action(app_, AccountAction::Login);
    finish_tasks();
    ASSERT_EQ(app_.account_state->token(), "tok-1");
    // The same token is reachable through the account state and through the application, and
    // logout has to clear both views.
    EXPECT_EQ(app_.session_token(), "tok-1");  // what the community chat sends with

    app_.account_password = "typed again";
    start_account_action(app_, AccountAction::Logout);
    // Checked before finish_tasks on purpose: logout wipes the password at once and doesn't wait
    // for the server's answer.
    EXPECT_EQ(app_.account_password, "");
    finish_tasks();
    const auto logouts = server_.requests_to("/api/account/logout");
    ASSERT_EQ(logouts.size(), 1u);
    // The request still carries the old token, although the state and the secret store no longer
    // hold it once the task is done.
    EXPECT_EQ(logouts[0].header("Authorization"), "Bearer tok-1");
    const AccountSnapshot s = app_.account_state->copy();
    EXPECT_EQ(s.token, "");
    EXPECT_FALSE(s.profile);
    EXPECT_EQ(s.status, "вы вышли из аккаунта");
    EXPECT_EQ(keychain_read(kAccountSessionItem), std::nullopt);
    EXPECT_EQ(app_.session_token(), "");
    // Logout clears the secrets and leaves the e-mail for the next login.
    EXPECT_EQ(app_.account_email, "trader@example.com");
}

}  // namespace
}  // namespace dudovevo
