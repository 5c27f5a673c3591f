/*
 * Tests the update mode's one-line report and its install step against a fake server. The fixture
 * writes a 0.4.2 bundle into a temporary folder; run() drives the mode to its end with a shared
 * UpdateState and formats a copy of that state as the line the tests compare. The effect on disk
 * is checked separately, by digest or by file.
 */
#include "diagnostics/self_update_mode.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/task.hpp"
#include "services/release_kit.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

TEST(SelfUpdateLine, Forms) {
    UpdateFields f;
    f.status = "установлена последняя версия (0.4.2)";
    EXPECT_EQ(self_update_line(f), "version 0.4.2 | установлена последняя версия (0.4.2) | installed into None\n");
    f.status = "версия 0.4.3 установлена — перезапуск";
    // A set path prints as Some("...") with its inner quotes escaped; the unset one above prints
    // None.
    f.restart_path = "/Applications/Kestrix \"Dudovevo\".app";
    EXPECT_EQ(self_update_line(f),
              "version 0.4.2 | версия 0.4.3 установлена — перезапуск | installed into "
              "Some(\"/Applications/Kestrix \\\"Dudovevo\\\".app\")\n");
}

class SelfUpdateModeTest : public ::testing::Test {
  protected:
    // The process id keeps parallel runs apart, and the removal clears what an earlier process
    // with the same id left behind.
    SelfUpdateModeTest() : parent_(fs::temp_directory_path() / ("self-update-" + std::to_string(::getpid()))) {
        fs::remove_all(parent_);
        write_bundle(parent_ / "Kestrix Dudovevo.app", "0.4.2", "running");
    }
    ~SelfUpdateModeTest() override { fs::remove_all(parent_); }

    std::string run() {
        auto state = std::make_shared<UpdateState>();
        InstallSetup setup{key_.public_hex(), parent_ / "Kestrix Dudovevo.app", {}, system_bundle_moves()};
        run_until_complete(runtime_, "self-update", run_self_update_mode(state, setup));
        return self_update_line(state->copy());
    }

    // Declaration order matters: setting_ reads fake_.base() while it is being built, so fake_
    // must come before it.
    ScopedCaTrust trust_;
    FakeMakerServer fake_;
    ScopedServerUrl setting_{fake_.base()};
    Runtime runtime_{2};
    ReleaseKey key_;
    fs::path parent_;
};

TEST_F(SelfUpdateModeTest, NothingNewerInstallsNothing) {
    fake_.route("/api/version", [](const RecordedRequest&) { return FakeResponse{.body = R"({"latest":"0.4.2"})"}; });
    // The digest covers the parent folder, so leftovers beside the bundle count as well as changes
    // inside it.
    const std::string before = tree_digest(parent_);
    EXPECT_EQ(run(), "version 0.4.2 | установлена последняя версия (0.4.2) | installed into None\n");
    EXPECT_EQ(tree_digest(parent_), before);
}

TEST_F(SelfUpdateModeTest, InstallsIntoTheBundleAndDoesNotRelaunch) {
    const std::string package = make_zip(bundle_entries("Kestrix Dudovevo.app", "0.4.3"));
    // The sha256 field carries the digest as hex text, while the signature is made over the raw
    // digest bytes.
    const std::string reply = R"({"latest":"0.4.3","url":")" + fake_.base() + R"(/pkg/u.zip","sha256":")" +
                              sha256_hex(package) + R"(","sig":")" + key_.sign_hex(sha256_raw(package)) + R"("})";
    fake_.route("/api/version", [reply](const RecordedRequest&) { return FakeResponse{.body = reply}; });
    fake_.route("/pkg/u.zip", [package](const RecordedRequest&) { return FakeResponse{.body = package}; });
    const fs::path bundle = parent_ / "Kestrix Dudovevo.app";
    EXPECT_EQ(run(), "version 0.4.2 | версия 0.4.3 установлена — перезапуск | installed into Some(\"" +
                         bundle.string() + "\")\n");
    EXPECT_FALSE(fs::exists(bundle / "Contents" / "marker.txt"));
    EXPECT_TRUE(fs::exists(bundle / "Contents" / "Resources" / "readme.txt"));
}

}  // namespace
}  // namespace dudovevo
