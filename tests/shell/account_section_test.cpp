#include "shell/ui/account_section.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"
#include "shell/theme.hpp"

namespace dudovevo {
namespace {

// The section alone in the headless panel, with its form fields held here as the application
// state holds them; every action a frame reports is kept.
class AccountSectionView : public ::testing::Test {
  protected:
    std::function<void()> body() {
        return [this] {
            auto action =
                account_section(snapshot_, AccountForm{email_, password_, nick_, register_mode_}, palette_);
            if (action) actions_.push_back(*action);
        };
    }

    // A point on the item `label`, searched down the column where the fields and buttons are.
    std::optional<ImVec2> find(const char* label, float x = 560) {
        const ImGuiID id = ui_.panel_id(label);
        if (auto y = ui_.find_on_column(id, x, body())) return ImVec2{x, *y};
        return std::nullopt;
    }
    void click(ImVec2 at) { ui_.click(at.x, at.y, body()); }

    FramePalette palette_ = build_frame_palette(default_theme());
    HeadlessUi ui_;
    AccountSnapshot snapshot_;
    std::string email_;
    std::string password_;
    std::string nick_;
    bool register_mode_ = false;
    std::vector<AccountAction> actions_;
};

TEST_F(AccountSectionView, FormTakesTheTextsAsTypedAndLoginReportsOnce) {
    const auto email = find("##account_email");
    const auto password = find("##account_password");
    ASSERT_TRUE(email && password);
    EXPECT_FALSE(find("##account_nick"));  // login mode: no nick row

    click(*email);
    ui_.type("  trader@example.com ", body());
    click(*password);
    ui_.type(" pass word ", body());
    EXPECT_EQ(email_, "  trader@example.com ");
    EXPECT_EQ(password_, " pass word ");

    const auto submit = find("Войти");
    ASSERT_TRUE(submit);
    click(*submit);
    EXPECT_EQ(actions_, std::vector<AccountAction>{AccountAction::Login});
}

// A password wiped while its box is still being edited stays wiped; typing starts afresh.
TEST_F(AccountSectionView, WipedPasswordDoesNotComeBackFromTheBox) {
    const auto password = find("##account_password");
    ASSERT_TRUE(password);
    click(*password);
    ui_.type("old-secret", body());
    ASSERT_EQ(password_, "old-secret");
    password_.clear();  // as a spent login leaves it, the box still being edited
    ui_.type("x", body());
    EXPECT_EQ(password_, "");  // the box let go: neither its copy nor the key came back
    click(*password);
    ui_.type("n", body());
    EXPECT_EQ(password_, "n");
}

TEST_F(AccountSectionView, RegistrationAddsTheNickRowAndReportsRegister) {
    const auto login_choice = find("Вход", 430);
    ASSERT_TRUE(login_choice);
    const auto register_choice = ui_.find_on_line(ui_.panel_id("Регистрация"), login_choice->y, body());
    ASSERT_TRUE(register_choice);
    click({*register_choice, login_choice->y});
    EXPECT_TRUE(register_mode_);

    const auto nick = find("##account_nick");
    ASSERT_TRUE(nick);
    click(*nick);
    ui_.type("trader_1", body());
    const auto submit = find("Зарегистрироваться");
    ASSERT_TRUE(submit);
    click(*submit);
    EXPECT_EQ(actions_, std::vector<AccountAction>{AccountAction::Register});

    // Back to login: the row goes, the typed nick stays.
    click(*login_choice);
    EXPECT_FALSE(register_mode_);
    EXPECT_FALSE(find("##account_nick"));
    EXPECT_EQ(nick_, "trader_1");
}

TEST_F(AccountSectionView, BusyDisablesTheButton) {
    const auto submit = find("Войти");
    ASSERT_TRUE(submit);
    snapshot_.busy = true;
    click(*submit);
    EXPECT_TRUE(actions_.empty());
}

TEST_F(AccountSectionView, HeldTokenWithoutProfileShowsTheForm) {
    snapshot_.token = "tok";
    EXPECT_TRUE(find("##account_email"));
    EXPECT_FALSE(find("Выйти из аккаунта"));
}

TEST_F(AccountSectionView, SignedInViewOffersLogout) {
    snapshot_.token = "tok";
    snapshot_.profile = AccountProfile{"trader@example.com", "trader", false};
    snapshot_.status = "вы вошли как trader";
    EXPECT_FALSE(find("##account_email"));
    const auto logout = find("Выйти из аккаунта", 450);
    ASSERT_TRUE(logout);
    click(*logout);
    EXPECT_EQ(actions_, std::vector<AccountAction>{AccountAction::Logout});

    actions_.clear();
    snapshot_.busy = true;
    click(*logout);
    EXPECT_TRUE(actions_.empty());
}

}  // namespace
}  // namespace dudovevo
