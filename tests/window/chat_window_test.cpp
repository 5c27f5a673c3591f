#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/frame_palette.hpp"
#include "shell/theme.hpp"
#include "shell/ui/support_window.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Area {
    int x0, y0, x1, y1;
};

constexpr Area kTopBar{0, 0, 1100, 36};
constexpr Area kBelowTopBar{0, 36, 1100, 872};
// The support window opens at its first place: its text box; and the top bar's "Чат" at its right end.
constexpr Point kSupportInput{200, 583};
constexpr Point kChatButton{1074, 16};
// The community panel along the right edge, under the top bar.
constexpr Area kChatPanel{780, 36, 1100, 872};

Rgb rgb_of(Rgba c) { return {c.r, c.g, c.b}; }

int count(const Picture& p, Area a, Rgb colour) {
    int n = 0;
    for (int y = a.y0; y < std::min(a.y1, p.height); ++y) {
        for (int x = a.x0; x < std::min(a.x1, p.width); ++x) {
            if (p.at(x, y) == colour) ++n;
        }
    }
    return n;
}

// The centre of the pixels of one colour in the area, if there are any.
std::optional<Point> centre_of(const Picture& p, Area a, Rgb colour) {
    long sx = 0, sy = 0, n = 0;
    for (int y = a.y0; y < std::min(a.y1, p.height); ++y) {
        for (int x = a.x0; x < std::min(a.x1, p.width); ++x) {
            if (p.at(x, y) != colour) continue;
            sx += x;
            sy += y;
            ++n;
        }
    }
    if (n == 0) return std::nullopt;
    return Point{static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

class ChatWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        session_.reset();
        finish_window_test_folder(folder_, HasFailure());
    }

    void keep_picture(const std::string& name) { keep_screenshot(folder_, name); }

    // Waits until the fake has had `n` requests to `path`.
    bool wait_for(const std::string& path, std::size_t n, std::chrono::milliseconds within) {
        return fake_.wait_for_requests_to(path, n, within);
    }

    // The terminal on the fake server; the session's default points the setting nowhere.
    std::unique_ptr<WindowSession> start() {
        return std::make_unique<WindowSession>(folder_, std::vector<std::string>{}, DUDOVEVO_BINARY,
                                               std::vector<std::pair<std::string, std::string>>{
                                                   {"DUDOVEVO_SERVER_URL", fake_.base()},
                                                   {"SSL_CERT_FILE", TestCa::shared().ca_file().string()}});
    }

    Picture shot_until(const std::function<bool(const Picture&)>& ok,
                       std::chrono::milliseconds within = 10s) {
        Picture last;
        session_->settle_until(
            [&] {
                last = session_->screenshot();
                return ok(last);
            },
            within);
        return last;
    }

    // The signed-out panel needs no session stored by a test run beside it.
    AccountSessionLock session_lock_;
    FakeMakerServer fake_;
    FramePalette palette_ = build_frame_palette(default_theme());
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(ChatWindowTest, SupportRepliesLightTheTopBarAndShowAsBubbles) {
    fake_.add_support_reply("Здравствуйте! Чем помочь?");
    session_ = start();
    WindowSession& w = *session_;
    // The first poll comes at once and brings the history without counting it.
    ASSERT_TRUE(wait_for("/api/chat/poll", 1, 10s));
    const Rgb lit = rgb_of(palette_.profit);
    const Picture quiet = w.screenshot();
    EXPECT_EQ(count(quiet, kTopBar, lit), 0);

    // A reply while the window is closed: the next closed-window poll (the eighth tick) brings it.
    fake_.add_support_reply("Ответ пришёл, пока окно закрыто");
    ASSERT_TRUE(wait_for("/api/chat/poll", 2, 45s));
    const Picture unread = shot_until([&](const Picture& p) { return count(p, kTopBar, lit) > 100; });
    keep_picture("support-unread.png");
    const auto button = centre_of(unread, kTopBar, lit);
    ASSERT_TRUE(button.has_value()) << "the support button is not lit";

    w.click(button->x, button->y);
    const Rgb support_bubble = rgb_of(palette_.header_tint);
    const int before = count(unread, {0, 36, 1100, 872}, support_bubble);
    const Picture open = shot_until([&](const Picture& p) {
        return count(p, {0, 36, 1100, 872}, support_bubble) > before + 4000 && count(p, kTopBar, lit) == 0;
    });
    keep_picture("support-bubbles.png");
    EXPECT_GT(count(open, {0, 36, 1100, 872}, support_bubble), before + 4000);
    EXPECT_EQ(count(open, kTopBar, lit), 0);  // shown: nothing unread

    // An own message goes out with Enter and comes back as a bubble at the right.
    w.click(kSupportInput);
    w.type("hello");
    w.key("Return");
    ASSERT_TRUE(wait_for("/api/chat/send", 1, 10s));
    const Rgb own = rgb_of(kOwnBubbleColour);
    const Picture sent = shot_until([&](const Picture& p) { return count(p, kBelowTopBar, own) > 1500; });
    keep_picture("support-own.png");
    EXPECT_GT(count(sent, kBelowTopBar, own), 1500);
    const auto lines = fake_.support_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back().text, "hello");
    EXPECT_FALSE(lines.back().admin);
}

TEST_F(ChatWindowTest, SignedOutChatPanelOffersTheAccountAndAsksTheServerNothing) {
    session_ = start();
    WindowSession& w = *session_;
    const Rgb panel = rgb_of(palette_.bg2);
    const Picture before = w.screenshot();
    EXPECT_LT(count(before, kChatPanel, panel), 1000);

    w.click(kChatButton);
    const Picture shown = shot_until([&](const Picture& p) { return count(p, kChatPanel, panel) > 100'000; });
    keep_picture("chat-signed-out.png");
    EXPECT_GT(count(shown, kChatPanel, panel), 100'000);
    // Several loop ticks with the panel visible: still nothing asked without a session.
    for (int i = 0; i < 40; ++i) w.settle();
    for (const auto& r : fake_.requests()) EXPECT_FALSE(r.target.starts_with("/api/community/")) << r.target;
}

}  // namespace
}  // namespace dudovevo
