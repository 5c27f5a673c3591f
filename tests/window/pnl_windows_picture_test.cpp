/*
 * Draws the terminal's finrez and trades windows with canned data through a real OpenGL context,
 * then looks for expected colours in the saved pictures. Set-up runs in a strict order: a virtual
 * X server starts and reports its display number, DISPLAY is pointed at it, and then GLFW and
 * ImGui come up. Each test fills the shared app_ and hands draw() a body, which is rendered for
 * several frames, saved as a PNG and read back as a Picture. shows() then searches that Picture
 * for a colour. No input is sent, so the tests also check that drawing alone reports no user
 * action.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#define GL_SILENCE_DEPRECATION
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <stb_image.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/runtime.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/ui/finrez_window.hpp"
#include "shell/ui/screenshot.hpp"
#include "shell/ui/trades_views.hpp"
#include "shell/ui/ui_fonts.hpp"
#include "shell/ui/ui_style.hpp"
#include "support/temp_home.hpp"
#include "window/child_process.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// Both the GLFW window and the ImGui window inside it take this size; it has to fit the 1280x1024
// screen Xvfb is given.
constexpr int kWidth = 1180;
constexpr int kHeight = 600;

// The two windows drawn in this process on a private Xvfb with canned data, each saved as a picture.
class PnlWindowsPictureTest : public ::testing::Test {
  protected:
    // A failed ASSERT leaves SetUp at once and skips the test body, but gtest still runs TearDown,
    // which therefore meets half-built state.
    void SetUp() override {
        folder_ = make_window_test_folder();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ChildProcess::Options x;
        // With -displayfd Xvfb picks a free display number itself and writes it, ended by a
        // newline, to the given descriptor, so no number has to be fixed here.
        x.argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp"};
        x.output = folder_ / "xvfb.log";
        // The argument list names this descriptor by number, so it must be open in the child under
        // the same number.
        x.pass_fd = fds[1];
        // Once the child is launched the parent closes its own write end; if Xvfb then exits
        // without answering, read returns 0 and the wait ends early.
        xvfb_ = std::make_unique<ChildProcess>(x);
        ::close(fds[1]);
        std::string number;
        // At most 300 polls of 100 ms, about 30 seconds. Bytes arrive one at a time up to the
        // newline: "99\n" leaves number at "99" and DISPLAY becomes ":99".
        for (int waited = 0; waited < 300; ++waited) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fds[0], &c, 1) <= 0 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);

        // The GL driver is loaded and unloaded inside this process and keeps a few blocks it never
        // frees; they are the driver's, not ours, and cannot be named once it is unloaded.
        leak_checks(false);
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        // Hints affect only windows created after them. The 3.3 core context also accepts the
        // older "#version 150" shaders requested below.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        window_ = glfwCreateWindow(kWidth, kHeight, "pnl windows", nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        glfwMakeContextCurrent(window_);
        ImGui::CreateContext();
        // Without an ini file ImGui neither restores nor saves window layout, so an earlier run
        // cannot change the picture.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        load_ui_fonts(*ImGui::GetIO().Fonts);
        ASSERT_TRUE(ImGui_ImplGlfw_InitForOpenGL(window_, false));
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 150"));
    }

    // LeakSanitizer needs its disable and enable calls paired. leaks_off_ turns a repeated call
    // into a no-op, so TearDown may ask for checks even if SetUp failed before switching them off.
    void leak_checks(bool on) {
        if (on == !leaks_off_) return;
        leaks_off_ = !on;
#if defined(__SANITIZE_ADDRESS__)
        if (on) {
            __lsan_enable();
        } else {
            __lsan_disable();
        }
#endif
    }
    bool leaks_off_ = false;

    // The ImGui backends go first, while their context and the GL window still exist; Xvfb stops
    // only after GLFW has closed its connection to it.
    void TearDown() override {
        if (ImGui::GetCurrentContext() != nullptr) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplGlfw_Shutdown();
            ImGui::DestroyContext();
        }
        if (window_ != nullptr) glfwDestroyWindow(window_);
        glfwTerminate();
        leak_checks(true);
        xvfb_.reset();
        finish_window_test_folder(folder_, HasFailure());
    }

    // A few frames of `body` inside one full-size window, the last one saved as `name`.png.
    Picture draw(const std::string& title, const std::string& name, const std::function<void()>& body) {
        const fs::path file = folder_ / (name + ".png");
        // ImGui sizes some items from what it measured in the previous frame, so the layout gets a
        // few frames to settle and only the last is saved.
        for (int frame = 0; frame < 4; ++frame) {
            glfwPollEvents();
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            apply_palette_to_style(palette_);
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
            ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoCollapse);
            body();
            ImGui::End();
            ImGui::Render();
            int w = 0, h = 0;
            // The framebuffer is measured in pixels and may differ from the window size, so the
            // viewport and the picture both use this size.
            glfwGetFramebufferSize(window_, &w, &h);
            glViewport(0, 0, w, h);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            // Saved before the swap, because the back buffer's contents are undefined afterwards.
            if (frame == 3) {
                EXPECT_TRUE(save_framebuffer_png(file, w, h));
            }
            glfwSwapBuffers(window_);
        }
        Picture p;
        int channels = 0;
        // Asking for 3 channels gives packed RGB whatever the file holds; a 1180x600 picture is
        // 2,124,000 bytes.
        unsigned char* pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (pixels == nullptr) return p;
        p.rgb.assign(pixels, pixels + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(pixels);
        // Kept for a person to look at when asked for.
        if (const char* keep = std::getenv("DUDOVEVO_KEEP_PICTURES")) {
            // This overload throws on failure, so the directory named by the variable must already
            // exist.
            fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
        }
        return p;
    }

    // Some pixel within `tolerance` of the colour in every channel: text edges are blended.
    static bool shows(const Picture& p, Rgb colour, int tolerance = 0) {
        // One matching pixel anywhere is enough. With tolerance 16 a channel of 200 accepts 184 to
        // 216; with 0 the match must be exact.
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const Rgb c = p.at(x, y);
                bool near = true;
                for (int i = 0; i < 3; ++i) near = near && std::abs(int(c[i]) - int(colour[i])) <= tolerance;
                if (near) return true;
            }
        }
        return false;
    }

    ConnectionProfile connection(std::uint32_t id, std::string name, std::string venue,
                                 std::array<std::uint8_t, 3> c) {
        ConnectionProfile p;
        p.id = id;
        p.name = std::move(name);
        p.exchange = std::move(venue);
        p.color = c;
        p.enabled = true;
        return p;
    }

    TempHome home_;
    // app_ is built from runtime_, so runtime_ must be declared before it; members are destroyed
    // in reverse, so app_ goes first.
    Runtime runtime_{1};
    DudovevoApp app_{runtime_};
    // The tests compare pixels with the palette used for drawing, so a changed theme colour moves
    // both together.
    FramePalette palette_ = build_frame_palette(default_theme());
    fs::path folder_;
    std::unique_ptr<ChildProcess> xvfb_;
    GLFWwindow* window_ = nullptr;
};

TEST_F(PnlWindowsPictureTest, FinrezBlocksWithFiguresAndAnError) {
    app_.connections = {connection(1, "Main", "vornex", {90, 160, 255}),
                        connection(2, "Desk", "vornex", {230, 170, 60}),
                        connection(3, "Keys later", "binance_usdm", {160, 100, 220})};
    app_.vornex_session_live->store(true);
    app_.finrez_settings[1] = FinrezSettings{{}, 1'709'286'000'000, 1'709'200'000'000};
    // Connection 1 has figures and connection 2 an error, while connection 3 has no entry at all.
    std::map<std::uint32_t, FinrezSummary> summaries;
    summaries[1] = FinrezSummary{{}, 12.5, 0.25, 42, 1000.5, 900.25, 100.25, true, false};
    summaries[2] =
        FinrezSummary{std::string("доходы: HTTP 502: bad gateway"), 0, 3.5, 510, 50, 50, 0, true, true};
    bool changed = false;
    const Picture p = draw("Финрез", "finrez",
                           [&] { finrez_window(app_, palette_, summaries, 1'709'298'300'000, changed); });
    ASSERT_GT(p.width, 0);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(shows(p, {140, 224, 140}));                                             // the profit badge
    EXPECT_TRUE(shows(p, {232, 128, 128}));                                             // the loss badge
    EXPECT_TRUE(shows(p, {palette_.sells.r, palette_.sells.g, palette_.sells.b}, 16));  // the error line
}

TEST_F(PnlWindowsPictureTest, ClosedTradesPageOfLongAndShort) {
    app_.connections = {connection(1, "Main", "binance_usdm", {90, 160, 255}),
                        connection(2, "Счёт №1", "bybit_linear", {230, 170, 60})};
    std::vector<ClosedTrade> trades;
    // i % 2 sets the symbol, connection and sign of the result, and i % 3 the side, so wins and
    // losses occur on both: 0 is a winning short, 1 a losing long, 2 a winning long, 3 a losing
    // short.
    for (int i = 0; i < 8; ++i) {
        ClosedTrade t;
        t.symbol = i % 2 == 0 ? "BTC-SWAP-USDT" : "ETHUSDT";
        t.is_long = i % 3 != 0;
        t.qty = 0.5 + i;
        t.volume_usd = 1000.0 * (i + 1);
        t.entry_price = 100 + i;
        // The exit is one point in the trade's favour even where net_pnl is negative; these
        // figures are canned independently.
        t.exit_price = t.is_long ? 101 + i : 99 + i;
        t.percent = i % 2 == 0 ? 1.25 : -0.75;
        t.net_pnl = i % 2 == 0 ? 12.3456 : -4.5;
        t.fee = 0.1234;
        t.fills = 3;
        // Each trade lasts 35 minutes and starts one minute after the one before.
        t.open_ms = 1'709'296'200'000 + i * 60'000;
        t.close_ms = 1'709'298'300'000 + i * 60'000;
        t.connection_id = i % 2 == 0 ? 1 : 2;
        trades.push_back(t);
    }
    app_.trade_history->store(1, TradeLoad{trades, false});
    app_.trade_history->store(2, Error{"HTTP 500: internal error"});
    // The tab reads the connected ids from the clients; canned data goes straight to the grid here.
    const CollectedTrades collected{trades, {{"Счёт №1", "HTTP 500: internal error"}}, {}, false};
    // A reference, so the filter bar and the reset control, which receives app_, work on the same
    // filter.
    TradesFilter& filter = app_.trades_filter;
    const Picture p = draw("Ваши сделки", "trades", [&] {
        trades_filter_bar(filter, app_.connections, palette_);
        const ClosedTradesView view = closed_trades_view(collected.trades, filter, 0, {}, {});
        // page_end serves as an iterator offset and must not exceed the number of rows.
        const std::vector<ClosedTrade> page(view.rows.begin(),
                                            view.rows.begin() + static_cast<long>(view.page_end));
        closed_trades_grid(page, collected, std::nullopt, false, app_.connections, palette_, 3, filter);
        trades_reset_control(app_, 1'709'300'000'000, view, palette_);
    });
    ASSERT_GT(p.width, 0);
    EXPECT_TRUE(shows(p, {180, 180, 180}));  // the net result cells
    EXPECT_TRUE(shows(p, {palette_.profit.r, palette_.profit.g, palette_.profit.b}, 16));
    EXPECT_TRUE(shows(p, {palette_.sells.r, palette_.sells.g, palette_.sells.b}, 16));
}

TEST_F(PnlWindowsPictureTest, PositionsAndOrdersTabWithItsButtons) {
    app_.connections = {connection(1, "Main", "binance_usdm", {90, 160, 255})};
    // The open column matches the BTC-SWAP-USDT rows; the ETHUSDT rows have no column.
    app_.columns.push_back(open_column(1, "binance_usdm", "BTC-SWAP-USDT", "0.1"));
    PositionRow long_position;
    long_position.symbol = "BTC-SWAP-USDT";
    long_position.size = 0.5;
    long_position.entry_price = 65000.25;
    long_position.leverage = "10";
    long_position.connection_id = 1;
    long_position.is_long = true;
    // Copied from the long row, so size, entry price and leverage carry over; only symbol and side
    // differ.
    PositionRow short_position = long_position;
    short_position.symbol = "ETHUSDT";
    short_position.is_long = false;
    const std::vector<OrderRow> orders{new_order_row(1, "77", "BTC-SWAP-USDT", true, 64000, 0.1),
                                       new_order_row(1, "pending-1", "ETHUSDT", false, 3100, 2)};
    TradesWindowActions actions;
    // Set before drawing, since no click will switch tabs.
    app_.trades_filter.tab = 1;
    const Picture p = draw("Ваши сделки", "positions", [&] {
        trades_window(app_, {long_position, short_position}, orders, palette_, {}, actions);
    });
    // Cleared ahead of the ASSERT, which would return from the test and skip it.
    app_.columns.clear();
    ASSERT_GT(p.width, 0);
    EXPECT_TRUE(shows(p, {palette_.profit.r, palette_.profit.g, palette_.profit.b}, 16));  // LONG
    EXPECT_TRUE(shows(p, {palette_.sells.r, palette_.sells.g, palette_.sells.b}, 16));     // SHORT
    EXPECT_FALSE(actions.cancel_all || actions.cancel_order || actions.close_column);
}

}  // namespace
}  // namespace dudovevo
