// The account tab of the real terminal: a login through the fake maker's server turns the form into
// the signed-in view, and the typed password is gone from its field.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/file_io.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Points are window pixels, so a change of layout means new numbers here. The logout button lies
// at the height of the e-mail field, as the signed-in view takes the form's place.
constexpr Point kSettingsButton{48, 16};
constexpr Point kAccountTab{845, 83};
constexpr Point kEmailField{790, 190};
constexpr Point kPasswordField{790, 234};
constexpr Point kSubmitButton{740, 276};
constexpr Point kLogoutButton{720, 190};

class AccountWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
            GTEST_SKIP() << "needs scripts/with-secret-service";
        }
        // Made after the skip, so an empty folder_ tells TearDown that nothing was set up.
        folder_ = make_window_test_folder();
        // A session left in the keyring could open the signed-in view instead of the form.
        clear_test_secret("account-session");
    }
    void TearDown() override {
        session_.reset();
        // TearDown also runs after a skip in SetUp.
        if (!folder_.empty()) {
            clear_test_secret("account-session");
            finish_window_test_folder(folder_, HasFailure());
        }
    }

    boost::json::object account_state() const {
        const auto text = read_file(folder_ / "screenshot.png.account.json");
        // An empty object makes at() throw, so a screenshot must be taken before the state is
        // read.
        if (!text) return {};
        return boost::json::parse(*text).as_object();
    }
    void keep_picture(const std::string& name) const { keep_screenshot(folder_, name); }

    void click(Point p) { session_->click(p.x, p.y); }

    // Members are destroyed in reverse order, so the lock is released last. The server must stand
    // before server_url_, which takes its address.
    AccountSessionLock session_lock_;
    ScopedCaTrust trust_;
    FakeMakerServer server_;
    ScopedServerUrl server_url_{server_.base()};
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(AccountWindowTest, LoginShowsTheSignedInViewWithThePasswordFieldEmptyAndLogoutBringsTheFormBack) {
    // The routes are set before the terminal starts, so no request can come before its answer.
    server_.route("/api/account/login", [](const RecordedRequest&) {
        return json_reply(
            200, R"({"token":"window-token","account":{"email":"trader@example.com","nick":"trader"}})");
    });
    server_.route("/api/account/logout", [](const RecordedRequest&) { return FakeResponse{}; });
    session_ = std::make_unique<WindowSession>(folder_);
    WindowSession& w = *session_;
    click(kSettingsButton);
    click(kAccountTab);
    click(kEmailField);
    w.type("trader@example.com");
    click(kPasswordField);
    w.type("window-pw-1");
    w.screenshot();
    keep_picture("form.png");
    // Shows that the typing reached the field; without this, finding it empty later would prove
    // nothing.
    EXPECT_EQ(account_state().at("password_empty"), false);

    click(kSubmitButton);
    ASSERT_TRUE(w.settle_until([&] {
        w.screenshot();
        return account_state().at("signed_in") == true;
    }));
    keep_picture("signed_in.png");
    EXPECT_EQ(account_state().at("status"), "вы вошли как trader");
    EXPECT_EQ(account_state().at("password_empty"), true);
    // The token from the login reply must be in the keyring, not just in the terminal's memory.
    EXPECT_EQ(stored_test_secret("account-session"), "window-token");
    const auto logins = server_.requests_to("/api/account/login");
    // Stops here if there is no login, since the next check reads the first one.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].body,
              R"({"client":"dudovevo","email":"trader@example.com","password":"window-pw-1"})");

    click(kLogoutButton);
    ASSERT_TRUE(w.settle_until([&] {
        w.screenshot();
        return account_state().at("signed_in") == false;
    }));
    keep_picture("signed_out.png");
    EXPECT_EQ(account_state().at("status"), "вы вышли из аккаунта");
    // Logout must remove the stored token, or the next start could find it again.
    EXPECT_EQ(stored_test_secret("account-session"), std::nullopt);
    ASSERT_EQ(server_.requests_to("/api/account/logout").size(), 1u);
    // The logout request still carries the token, although the keyring no longer has it.
    EXPECT_EQ(server_.requests_to("/api/account/logout")[0].header("Authorization"), "Bearer window-token");
}

}  // namespace
}  // namespace dudovevo
