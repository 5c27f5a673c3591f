#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.hpp"
#include "core/platform/process.hpp"
#include "window/column_picture.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the widgets are, in window coordinates. The window, its panels and the settings window open at
// fixed places with a fixed font, so these stay put until the layout itself is changed.
constexpr Point kSettingsButton{48, 16};
constexpr Point kConnectionsTab{290, 83};
constexpr Point kProxiesTab{375, 83};
// Proxies tab with an empty list: the add form.
constexpr Point kNewProxyPaste{800, 215};
constexpr Point kNewProxyName{800, 253};
constexpr Point kAddProxyButton{308, 510};
// Proxies tab, first listed proxy, and its open editor.
constexpr Point kFirstProxyEdit{840, 139};
constexpr Point kFirstProxyDelete{947, 139};
constexpr Point kProxyEditorPaste{820, 169};
constexpr Point kProxyEditorName{820, 207};
constexpr Point kSaveProxyButton{326, 456};
// Connections tab with the one default connection: the add form.
constexpr Point kExchangeSearch{753, 229};
constexpr Point kFirstMarket{520, 267};
// Once a trading market is picked the key fields show.
constexpr Point kNewConnectionName{800, 441};
constexpr Point kNewConnectionKey{800, 479};
constexpr Point kNewConnectionSecret{800, 517};
constexpr Point kGreenColour{692, 669};
constexpr Point kProxyCombo{700, 707};
constexpr Point kSecondComboItem{700, 751};
constexpr Point kAddConnectionButton{330, 748};
// Connections tab, second listed connection, and its open editor.
constexpr Point kSecondConnectionEdit{811, 179};
constexpr Point kSecondConnectionDelete{919, 179};
constexpr Point kConnectionEditorName{820, 209};
constexpr Point kConnectionEditorLabel{300, 300};  // a spot with no widget: clicking it ends an edit

constexpr const char* kApiKey = "KEY-window-test-4711";
constexpr const char* kApiSecret = "SECRET-window-test-0815";
constexpr const char* kProxyPassword = "pw-window-Secret-7";
constexpr const char* kChangedProxyPassword = "pw-window-Changed-9";

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        session_.reset();
        finish_window_test_folder(folder_, HasFailure());
    }

    WindowSession& start() {
        session_ = std::make_unique<WindowSession>(folder_);
        return *session_;
    }

    std::string data_file(const std::string& name) const {
        return read_file(session_->data_folder() / name).value_or("");
    }

    // Waits for a file of the data folder to satisfy `ok`: a save happens in the frame of the click,
    // so it is there after a few frames at most.
    std::string wait_for_file(const std::string& name, const std::function<bool(const std::string&)>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::string text = data_file(name);
        while (!ok(text) && std::chrono::steady_clock::now() < deadline) {
            session_->settle();
            text = data_file(name);
        }
        if (!ok(text)) {
            // The window as it was when the wait gave up, kept beside the other files of the run.
            std::error_code ec;
            fs::copy_file(folder_ / "screenshot.png",
                          folder_ / ("timeout-" + std::to_string(++timeouts_) + ".png"),
                          fs::copy_options::overwrite_existing, ec);
        }
        return text;
    }

    void click(Point p) { session_->click(p.x, p.y); }
    void type_into(Point p, const std::string& text) {
        click(p);
        session_->type(text);
    }

    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
    int timeouts_ = 0;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What the window shows in four places: top bar, side panel, central area, bottom bar.
struct PanelColours {
    Rgb top_bar;
    Rgb side_panel;
    Rgb central;
    Rgb bottom_bar;
};

PanelColours panel_colours(const Picture& p) {
    return {p.at(900, 20), p.at(110, 400), p.at(700, 400), p.at(600, 890)};
}

void expect_not_blank(const Picture& p) {
    // Many colours, none of them covering nearly everything.
    std::map<Rgb, int> counts;
    for (int y = 0; y < p.height; y += 2) {
        for (int x = 0; x < p.width; x += 2) ++counts[p.at(x, y)];
    }
    const int total = ((p.width + 1) / 2) * ((p.height + 1) / 2);
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_GT(counts.size(), 20u);
    EXPECT_LT(most, total * 9 / 10);
}

TEST_F(WindowTest, StartsAndDrawsItsWindowInTheSavedTheme) {
    const PanelColours default_colours{theme_rgb("top_panel"), theme_rgb("bg2"), theme_rgb("bg"),
                                       theme_rgb("top_panel")};
    struct Case {
        const char* name;
        std::string theme_json;
        std::string prefs_json;
        PanelColours shown;
    };
    const Case cases[] = {
        {"saved theme",
         R"({"app": {"top_panel": "#401020FF", "bg2": "#203040FF", "bg": "#101820FF"}, "name": "mine"})",
         R"({"halloween": false, "shabbat": false})",
         {{0x40, 0x10, 0x20}, {0x20, 0x30, 0x40}, {0x10, 0x18, 0x20}, {0x40, 0x10, 0x20}}},
        // Broken files give the defaults and stay as they are until the user changes a setting.
        {"broken files", "{\"app\": {", "not json", default_colours},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = window_data_folder(folder_);
        fs::create_directories(data);
        ASSERT_TRUE(write_file_atomic(data / "theme.json", c.theme_json));
        ASSERT_TRUE(write_file_atomic(data / "prefs.json", c.prefs_json));

        WindowSession& w = start();
        // Seconds of frames first: the picture must show a window that keeps drawing, not its first frame.
        w.settle_for(2s);
        const Picture p = w.screenshot();

        EXPECT_EQ(p.width, 1100);
        EXPECT_EQ(p.height, 900);
        expect_not_blank(p);
        const PanelColours shown = panel_colours(p);
        EXPECT_EQ(shown.top_bar, c.shown.top_bar);
        EXPECT_EQ(shown.side_panel, c.shown.side_panel);
        EXPECT_EQ(shown.central, c.shown.central);
        EXPECT_EQ(shown.bottom_bar, c.shown.bottom_bar);
        EXPECT_EQ(data_file("theme.json"), c.theme_json);
        EXPECT_EQ(data_file("prefs.json"), c.prefs_json);
        EXPECT_TRUE(w.terminal_running());
        session_.reset();
    }
}

TEST_F(WindowTest, SettingsAddEditAndDeleteAConnectionAndAProxy) {
    // The terminal stores keys under the real service name, so this needs the throw-away Secret Service of
    // scripts/with-secret-service; never the user's own keyring.
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    const std::vector<std::string> accounts = {"proxy-1-pass", "connection-2-api-key-v2",
                                               "connection-2-api-secret-v2", "connection-2-api-pass-v2"};
    for (const auto& a : accounts) clear_test_secret(a);

    WindowSession& w = start();
    click(kSettingsButton);

    // A proxy, from a pasted proxy text plus a name.
    click(kProxiesTab);
    type_into(kNewProxyPaste, std::string("socks5://tester:") + kProxyPassword + "@127.0.0.1:1080");
    w.key("Return");
    type_into(kNewProxyName, "window-proxy");
    click(kAddProxyButton);
    std::string proxies = wait_for_file("proxies.json", [](auto& t) { return contains(t, "window-proxy"); });
    EXPECT_TRUE(contains(proxies, "\"host\": \"127.0.0.1\"")) << proxies;
    EXPECT_TRUE(contains(proxies, "\"port\": 1080")) << proxies;
    EXPECT_TRUE(contains(proxies, "\"kind\": \"socks5\"")) << proxies;
    EXPECT_TRUE(contains(proxies, "\"user\": \"tester\"")) << proxies;
    EXPECT_EQ(stored_test_secret("proxy-1-pass"), kProxyPassword);

    // A Bybit connection with keys, going through that proxy.
    click(kConnectionsTab);
    type_into(kExchangeSearch, "bybit");
    click(kFirstMarket);
    type_into(kNewConnectionName, "window-conn");
    type_into(kNewConnectionKey, kApiKey);
    type_into(kNewConnectionSecret, kApiSecret);
    click(kGreenColour);
    click(kProxyCombo);
    click(kSecondComboItem);
    click(kAddConnectionButton);
    std::string connections =
        wait_for_file("connections.json", [](auto& t) { return contains(t, "window-conn"); });
    EXPECT_TRUE(
        contains(connections,
                 "{\"autoconnect\":false,\"color\":[61,186,128],\"exchange\":\"bybit_linear\",\"id\":2,"
                 "\"name\":\"window-conn\",\"proxy\":1,\"proxy_on\":true,\"save_keys\":true,"
                 "\"view_only\":false}"))
        << connections;
    EXPECT_EQ(stored_test_secret("connection-2-api-key-v2"), kApiKey);
    EXPECT_EQ(stored_test_secret("connection-2-api-secret-v2"), kApiSecret);
    EXPECT_EQ(stored_test_secret("connection-2-api-pass-v2"), std::nullopt);

    // Renaming it in its editor; the edit is taken when the field loses the focus.
    click(kSecondConnectionEdit);
    click(kConnectionEditorName);
    w.key("ctrl+a");
    w.type("window-renamed");
    click(kConnectionEditorLabel);
    connections = wait_for_file("connections.json", [](auto& t) { return contains(t, "window-renamed"); });
    EXPECT_FALSE(contains(connections, "window-conn")) << connections;
    EXPECT_TRUE(contains(connections, "\"proxy\":1,\"proxy_on\":true")) << connections;

    // Editing the proxy with another pasted text.
    click(kProxiesTab);
    click(kFirstProxyEdit);
    type_into(kProxyEditorPaste, std::string("http://other:") + kChangedProxyPassword + "@127.0.0.2:3128");
    w.key("Return");
    click(kProxyEditorName);
    w.key("ctrl+a");
    w.type("edited-proxy");
    click(kSaveProxyButton);
    proxies = wait_for_file("proxies.json", [](auto& t) { return contains(t, "edited-proxy"); });
    EXPECT_TRUE(contains(proxies, "\"host\": \"127.0.0.2\"")) << proxies;
    EXPECT_TRUE(contains(proxies, "\"port\": 3128")) << proxies;
    EXPECT_TRUE(contains(proxies, "\"kind\": \"http\"")) << proxies;
    EXPECT_EQ(stored_test_secret("proxy-1-pass"), kChangedProxyPassword);

    // Deleting the connection (a second click confirms), then the proxy.
    click(kConnectionsTab);
    click(kSecondConnectionDelete);
    click(kSecondConnectionDelete);
    connections = wait_for_file("connections.json", [](auto& t) { return !contains(t, "window-renamed"); });
    EXPECT_TRUE(contains(connections, "\"id\":1")) << connections;
    EXPECT_FALSE(contains(connections, "\"id\":2")) << connections;
    EXPECT_EQ(stored_test_secret("connection-2-api-key-v2"), std::nullopt);
    EXPECT_EQ(stored_test_secret("connection-2-api-secret-v2"), std::nullopt);

    click(kProxiesTab);
    click(kFirstProxyDelete);
    click(kFirstProxyDelete);
    proxies = wait_for_file("proxies.json", [](auto& t) { return !contains(t, "edited-proxy"); });
    EXPECT_EQ(proxies.find("127.0.0.2"), std::string::npos) << proxies;
    EXPECT_EQ(stored_test_secret("proxy-1-pass"), std::nullopt);

    // No secret anywhere on disk or in what the terminal printed.
    EXPECT_TRUE(w.terminal_running());
    std::vector<std::string> texts = {w.output()};
    for (const auto& entry : fs::recursive_directory_iterator(w.data_folder())) {
        if (entry.is_regular_file()) texts.push_back(read_file(entry.path()).value_or(""));
    }
    for (const std::string& text : texts) {
        for (const char* secret : {kApiKey, kApiSecret, kProxyPassword, kChangedProxyPassword}) {
            EXPECT_FALSE(contains(text, secret)) << secret << " found in:\n" << text;
        }
    }
}

}  // namespace
}  // namespace dudovevo
