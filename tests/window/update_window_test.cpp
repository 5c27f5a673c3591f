/*
 * Runs a copy of the real terminal binary against a fake update server and checks how it offers,
 * downloads and refuses a release. The copy lies in a bundle layout inside the test folder, so an
 * install can only touch that copy. One test drives the window and judges it by requests seen at
 * the server and by pixels in screenshots; the other runs the command line mode and compares the
 * installed files before and after. In both, the version route must be set before the binary
 * starts, since its reply carries the package address on the same server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.hpp"
#include "core/platform/process.hpp"
#include "shell/frame_palette.hpp"
#include "shell/theme.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"
#include "window/child_process.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The terminal binary as an installed bundle holds it, in the test's folder.
fs::path bundle_copy(const fs::path& folder) {
    // The depth matters: the tests look for leftovers in the Applications folder, beside the
    // bundle and four levels above the binary.
    const fs::path exe =
        folder / "Applications" / "Kestrix Dudovevo.app" / "Contents" / "MacOS" / "kestrix-terminal";
    fs::create_directories(exe.parent_path());
    fs::copy_file(DUDOVEVO_BINARY, exe);
    return exe;
}

// The digest here is only a placeholder, so this reply suits a test that stops looking before the
// package arrives.
std::string package_reply(const FakeMakerServer& fake, bool required, const std::string& sig) {
    return std::string(R"({"latest":"0.4.3","notes":"Быстрее лестница","required":)") +
           (required ? "true" : "false") + R"(,"url":")" + fake.base() +
           R"(/pkg/update.zip","sha256":"00","sig":")" + sig + R"("})";
}

// The folder is finished in the destructor, after the test body's own session or child is gone but
// while the fake server still exists.
class UpdateWindowRunTest : public ::testing::Test {
  protected:
    UpdateWindowRunTest() : folder_(make_window_test_folder()) {}
    ~UpdateWindowRunTest() override { finish_window_test_folder(folder_, HasFailure()); }

    std::vector<std::pair<std::string, std::string>> server_env() const {
        return {{"DUDOVEVO_SERVER_URL", fake_.base()},
                {"SSL_CERT_FILE", TestCa::shared().ca_file().string()}};
    }

    fs::path folder_;
    FakeMakerServer fake_;
};

// How many pixels of the band are near this colour (text is smoothed, so few match it exactly).
int pixels_of(const Picture& p, Rgb colour, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb c = p.at(x, y);
            int distance = 0;
            // The distance is the sum of the three channel differences. Against (200, 50, 50), the
            // pixel (180, 60, 70) gives 20 + 10 + 20 = 50 and counts, while (170, 60, 70) gives 60
            // and does not.
            for (int i = 0; i < 3; ++i) distance += std::abs(int(c[i]) - int(colour[i]));
            n += distance < 60 ? 1 : 0;
        }
    }
    return n;
}

TEST_F(UpdateWindowRunTest, RequiredReleaseOpensTheWindowAndShowsTheInstall) {
    fake_.route("/api/version", [this](const RecordedRequest&) {
        return FakeResponse{.body = package_reply(fake_, true, std::string(128, 'a'))};
    });
    // The package does not come while the test looks.
    fake_.route("/pkg/update.zip",
                [](const RecordedRequest&) { return FakeResponse{.body = "x", .delay = 8s}; });
    const fs::path exe = bundle_copy(folder_);
    // Taking the colour from the palette keeps the pixel counts valid when the default theme
    // changes.
    const Rgba sells = build_frame_palette(default_theme()).sells;
    const Rgb note_colour{sells.r, sells.g, sells.b};
    WindowSession session(folder_, {}, exe, server_env());
    ASSERT_TRUE(session.settle_until([&] { return !fake_.requests_to("/api/version").empty(); }));
    session.settle();
    // The window opened by itself, with the mandatory note after the new version.
    const Picture offered = session.screenshot();
    EXPECT_GT(pixels_of(offered, note_colour, 500, 1000, 165, 190), 30);

    session.click(460, 16);  // the top bar's "Обновить до 0.4.3"
    // The request proves that the click started the download; its reply is held back for eight
    // seconds, so the next picture shows the install under way.
    ASSERT_TRUE(session.settle_until([&] { return !fake_.requests_to("/pkg/update.zip").empty(); }));
    session.move(700, 700);
    session.settle();
    const Picture installing = session.screenshot();
    EXPECT_GT(pixels_of(installing, note_colour, 500, 1000, 165, 190), 30);
    // The progress bar beside the disabled install button.
    const Rgb bar_background = installing.at(300, 284);
    // Two points in one column, 26 pixels apart, must differ, which shows that something is drawn
    // at the upper one.
    EXPECT_NE(bar_background, installing.at(300, 310));
    EXPECT_TRUE(session.terminal_running());
    // With the package still on its way, nothing may have been unpacked beside the bundle.
    EXPECT_FALSE(fs::exists(folder_ / "Applications" / ".kestrix-update"));
}

TEST_F(UpdateWindowRunTest, SelfUpdateModeRefusesAForeignKey) {
    const fs::path exe = bundle_copy(folder_);
    const fs::path bundle = folder_ / "Applications" / "Kestrix Dudovevo.app";
    const std::string package = "PK-not-really";
    // A digest that matches, a signature that no key of ours made.
    const std::string digest_hex = [&] {
        // The package goes in as $1, so the shell does not interpret it, and printf %s adds no
        // newline to the hashed bytes. The first 64 characters of the output are the hex digest; a
        // failed run gives an empty string, which the assertion below catches.
        auto out = run_process({"sh", "-c", "printf %s \"$1\" | sha256sum", "sh", package});
        return out ? out->out.substr(0, 64) : std::string();
    }();
    ASSERT_EQ(digest_hex.size(), 64u);
    // The digest is the right one, so the refusal can only come from the signature.
    const std::string reply = std::string(R"({"latest":"0.4.3","url":")") + fake_.base() +
                              R"(/pkg/update.zip","sha256":")" + digest_hex + R"(","sig":")" +
                              std::string(128, 'b') + R"("})";
    // Both handlers hold copies, because the server belongs to the fixture and outlives the locals
    // of this test.
    fake_.route("/api/version", [reply](const RecordedRequest&) { return FakeResponse{.body = reply}; });
    fake_.route("/pkg/update.zip",
                [package](const RecordedRequest&) { return FakeResponse{.body = package}; });
    const std::string before = read_file(exe).value_or("");

    ChildProcess::Options run;
    run.argv = {exe.string(), "--self-update"};
    run.env = server_env();
    run.env.push_back({"HOME", (folder_ / "home").string()});
    run.output = folder_ / "self-update.log";
    ChildProcess child(run);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (child.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    // The loop also ends at the deadline, so this has to hold before the exit status is read.
    ASSERT_FALSE(child.running());
    // A refused update still exits with 0; the refusal shows only in the printed line.
    EXPECT_EQ(child.exit_status(), 0);
    const std::string out = read_file(folder_ / "self-update.log").value_or("");
    EXPECT_NE(
        out.find(
            "version 0.4.2 | подпись обновления не совпала — файл не установлен | installed into None\n"),
        std::string::npos)
        << out;
    // The package is fetched once and not asked for again after the refusal.
    EXPECT_EQ(fake_.requests_to("/pkg/update.zip").size(), 1u);
    EXPECT_EQ(read_file(exe).value_or(""), before);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(folder_ / "Applications"))
        left.push_back(e.path().filename());
    // The bundle is the only entry left, so neither the package nor a work folder stays behind.
    EXPECT_EQ(left, std::vector<fs::path>{"Kestrix Dudovevo.app"});
    EXPECT_TRUE(fs::exists(bundle / "Contents" / "MacOS" / "kestrix-terminal"));
}

}  // namespace
}  // namespace dudovevo
