// The community panel of the real terminal, signed in with a session kept in the keyring from an
// earlier run: the general room lists the fake maker's messages, and an own message sent with Enter
// reaches the server and shows in the list.
#include "shell/ui/community_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.hpp"
#include "shell/frame_palette.hpp"
#include "shell/theme.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using namespace std::chrono_literals;

constexpr const char* kToken = "community-window-token";
constexpr Point kChatButton{1074, 16};
// The panel along the right edge under the top bar, and its text box above the panel's bottom.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kChatPanel{780, 36, 1100, 872};
constexpr Point kCommunityInput{900, 818};
// An empty place of the message list, for its background.
constexpr Point kListBackground{1000, 500};

Rgb rgb_of(Rgba c) { return {c.r, c.g, c.b}; }

// Pixels of text drawn in `colour` over `bg`: small glyphs rarely reach the full colour, so a pixel
// counts when it lies on the blend between the two, at least halfway towards the colour.
int count_tinted(const Picture& p, Area a, Rgb colour, Rgb bg) {
    int span = 0;
    for (int c = 0; c < 3; ++c) span = std::max(span, std::abs(colour[c] - bg[c]));
    if (span == 0) return 0;
    int n = 0;
    for (int y = a.y0; y < std::min(a.y1, p.height); ++y) {
        for (int x = a.x0; x < std::min(a.x1, p.width); ++x) {
            const Rgb px = p.at(x, y);
            int c0 = 0;
            for (int c = 1; c < 3; ++c) {
                if (std::abs(colour[c] - bg[c]) > std::abs(colour[c0] - bg[c0])) c0 = c;
            }
            const double t = static_cast<double>(px[c0] - bg[c0]) / (colour[c0] - bg[c0]);
            if (t < 0.5 || t > 1.05) continue;
            bool on_blend = true;
            for (int c = 0; c < 3; ++c) {
                const double want = bg[c] + t * (colour[c] - bg[c]);
                if (std::abs(px[c] - want) > 8.0) on_blend = false;
            }
            if (on_blend) ++n;
        }
    }
    return n;
}

class CommunityPanelWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
            GTEST_SKIP() << "needs scripts/with-secret-service";
        }
        folder_ = make_window_test_folder();
        clear_test_secret("account-session");
        ASSERT_TRUE(store_test_secret("account-session", kToken));
        server_.set_token(kToken);
        server_.route("/api/account/me", [](const RecordedRequest& r) {
            FakeResponse reply;
            if (r.header("Authorization") != std::string("Bearer ") + kToken) {
                reply.status = 401;
                return reply;
            }
            reply.headers = {{"Content-Type", "application/json"}};
            reply.body = R"({"email":"trader@example.com","nick":"me"})";
            return reply;
        });
    }
    void TearDown() override {
        session_.reset();
        if (!folder_.empty()) {
            clear_test_secret("account-session");
            finish_window_test_folder(folder_, HasFailure());
        }
    }

    // The panel's state written with the last screenshot.
    json::object community_state() const {
        const auto text = read_file(folder_ / "screenshot.png.community.json");
        if (!text) return {};
        return json::parse(*text).as_object();
    }
    // "nick: text" of each listed message.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        const json::object state = community_state();
        const auto* messages = state.if_contains("messages");
        if (messages == nullptr) return out;
        for (const auto& m : messages->as_array()) {
            out.push_back(std::string(m.at("nick").as_string()) + ": " +
                          std::string(m.at("text").as_string()));
        }
        return out;
    }

    void keep_picture(const std::string& name) const { keep_screenshot(folder_, name); }

    bool wait_for(const std::string& path, std::size_t n, std::chrono::milliseconds within) {
        return server_.wait_for_requests_to(path, n, within);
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

    AccountSessionLock session_lock_;
    ScopedCaTrust trust_;
    FakeMakerServer server_;
    ScopedServerUrl server_url_{server_.base()};
    FramePalette palette_ = build_frame_palette(default_theme());
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(CommunityPanelWindowTest, SignedInPanelListsTheGeneralRoomAndSendsAnOwnMessageWithEnter) {
    server_.add_community_message("general", "alice", "всем привет");
    server_.add_community_message("general", "bob", "BTC flat today");
    server_.add_community_message("ideas", "carol", "only in ideas");
    session_ = std::make_unique<WindowSession>(folder_);
    WindowSession& w = *session_;
    // Hidden panel: nothing asked of the community yet.
    w.screenshot();
    EXPECT_TRUE(server_.requests_to("/api/community/poll").empty());

    w.click(kChatButton);
    ASSERT_TRUE(wait_for("/api/community/poll", 1, 10s));
    const std::vector<std::string> expected = {"alice: всем привет", "bob: BTC flat today"};
    const Picture shown = shot_until([&](const Picture&) { return listed() == expected; });
    keep_picture("community-general.png");
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(community_state().at("room"), "general");
    EXPECT_EQ(community_state().at("error"), "");
    const auto polls = server_.requests_to("/api/community/poll");
    EXPECT_EQ(polls[0].header("Authorization"), std::string("Bearer ") + kToken);
    EXPECT_EQ(polls[0].body, R"({"after":0,"room":"general"})");
    // The nicks are drawn in their colours inside the panel.
    for (const char* nick : {"alice", "bob"}) {
        SCOPED_TRACE(nick);
        EXPECT_GT(count_tinted(shown, kChatPanel, rgb_of(nick_colour(nick, palette_)),
                               shown.at(kListBackground.x, kListBackground.y)),
                  10);
    }

    const Rgb own = rgb_of(nick_colour("me", palette_));
    const int own_before =
        count_tinted(shown, kChatPanel, own, shown.at(kListBackground.x, kListBackground.y));

    w.click(kCommunityInput);
    w.type("hello from the window");
    w.key("Return");
    ASSERT_TRUE(wait_for("/api/community/send", 1, 10s));
    const auto sends = server_.requests_to("/api/community/send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].header("Authorization"), std::string("Bearer ") + kToken);
    EXPECT_EQ(sends[0].body, R"({"after":2,"room":"general","text":"hello from the window"})");

    const std::vector<std::string> after_send = {"alice: всем привет", "bob: BTC flat today",
                                                 "me: hello from the window"};
    const Picture sent = shot_until([&](const Picture&) {
        const json::object state = community_state();
        return listed() == after_send && state.contains("input") && state.at("input") == "";
    });
    keep_picture("community-own.png");
    EXPECT_EQ(listed(), after_send);
    EXPECT_EQ(community_state().at("input"), "");  // the box is empty again
    // The own nick in its colour is new on the picture.
    EXPECT_GT(count_tinted(sent, kChatPanel, own, sent.at(kListBackground.x, kListBackground.y)),
              own_before + 10);
}

}  // namespace
}  // namespace dudovevo
