/*
 * Checks how a program is started again after its old process ends, using a real bundle on disk, a
 * real sleeping process and a shell script as the program. The first test takes the path from
 * relaunch_target to start_relaunch, then watches for a marker file that the started program
 * writes. The second covers a bundle whose program folder is empty.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/platform/process.hpp"
#include "services/update_install.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool appears_within(const fs::path& file, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(20ms);
    }
    // One last look after the deadline, so a file made during the final sleep still counts; with a
    // zero wait this is the only look.
    return fs::exists(file);
}

TEST(RelaunchScript, WaitsForTheProcessAndNeverReadsThePath) {
    const fs::path root = fs::temp_directory_path() / ("relaunch-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // A folder name that would run commands if the shell ever read it as script text.
    const fs::path hostile = root / "a'; touch PWNED; '$(touch PWNED2)`touch PWNED3`";
    const fs::path bundle = hostile / "Kestrix Dudovevo.app";
    const fs::path exe = bundle / "Contents" / "MacOS" / "kestrix-terminal";
    fs::create_directories(exe.parent_path());
    const fs::path marker = root / "relaunched";
    std::ofstream(exe) << "#!/bin/sh\necho started > \"" << marker.string() << "\"\n";
    fs::permissions(exe, fs::perms(0755));
    const fs::path cwd = fs::current_path();
    // The injected touch commands use relative names, so they would write to the working
    // directory; making it root keeps such files inside the tree that is removed at the end.
    fs::current_path(root);

    const auto target = relaunch_target(bundle);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, exe);
    auto old_process = start_process({"sleep", "0.6"});
    ASSERT_TRUE(old_process) << old_process.error().text;
    auto script = start_relaunch(*old_process, *target);
    ASSERT_TRUE(script) << script.error().text;

    // The wait of 300 ms ends well inside the 600 ms sleep, so a marker seen here means the start
    // did not wait.
    EXPECT_FALSE(appears_within(marker, 300ms));  // the old process still runs
    ASSERT_TRUE(wait_process(*old_process));      // gone (and reaped, so kill -0 fails)
    EXPECT_TRUE(appears_within(marker, 5s));
    ASSERT_TRUE(wait_process(*script));

    for (const char* name : {"PWNED", "PWNED2", "PWNED3"}) {
        EXPECT_FALSE(fs::exists(root / name)) << name;
        EXPECT_FALSE(fs::exists(hostile / name)) << name;
        EXPECT_FALSE(fs::exists(cwd / name)) << name;
    }
    fs::current_path(cwd);
    fs::remove_all(root);
}

TEST(RelaunchScript, ABundleWithoutAProgramHasNoTarget) {
    const fs::path root = fs::temp_directory_path() / ("relaunch-empty-" + std::to_string(::getpid()));
    fs::create_directories(root / "X.app" / "Contents" / "MacOS");
    EXPECT_EQ(relaunch_target(root / "X.app"), std::nullopt);
    fs::remove_all(root);
}

}  // namespace
}  // namespace dudovevo
