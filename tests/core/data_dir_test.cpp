/*
 * Checks where the data folder lies, how it is created on first use, and how a folder under the
 * former name is taken over. The location rule is tested on plain HOME and XDG_DATA_HOME values,
 * while the other tests use a temporary home and touch the disk. data_dir() keeps its first
 * answer, so a test that changes the environment has to reset the cache before the change can be
 * seen.
 */
#include "core/data_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

TEST(DataDirLocation, FollowsHomeAndXdgDataHome) {
    struct Case {
        const char* label;
        const char* home;
        const char* xdg;
        std::optional<fs::path> current;
        std::optional<fs::path> former;
    };
#ifdef __APPLE__
    // All bases are equal here because XDG_DATA_HOME has no influence on this platform, which lets
    // one table of cases serve both branches.
    const fs::path base = "/Users/t/Library/Application Support";
    const fs::path xdg_base = base;
    const fs::path default_base = base;
#else
    const fs::path xdg_base = "/data";
    const fs::path default_base = "/Users/t/.local/share";
#endif
    // Without a home there is no location, even if the XDG value is usable. An XDG value counts
    // only as an absolute path; an empty or relative one gives way to the default under the home
    // folder.
    const Case cases[] = {
        {"no home", nullptr, "/data", std::nullopt, std::nullopt},
        {"empty home", "", "/data", std::nullopt, std::nullopt},
        {"xdg set", "/Users/t", "/data", xdg_base / "Kestrix Dudovevo", xdg_base / "Vornex Dudovevo"},
        {"xdg unset", "/Users/t", nullptr, default_base / "Kestrix Dudovevo",
         default_base / "Vornex Dudovevo"},
        {"xdg empty", "/Users/t", "", default_base / "Kestrix Dudovevo", default_base / "Vornex Dudovevo"},
        {"xdg relative", "/Users/t", "rel/data", default_base / "Kestrix Dudovevo",
         default_base / "Vornex Dudovevo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto loc = data_dir_location(c.home, c.xdg);
        ASSERT_EQ(loc.has_value(), c.current.has_value());
        // The assertion above has shown that both sides are empty in this case, so there is
        // nothing to dereference.
        if (!loc) continue;
        EXPECT_EQ(loc->current, *c.current);
        EXPECT_EQ(loc->former, *c.former);
    }
}

class DataDirTest : public TempHomeTest {};

TEST_F(DataDirTest, CreatesTheFolderOwnerOnlyOnFirstUse) {
    const fs::path expected = temp_home().data_folder();
    // The folder must be absent up to here, or the checks below would not prove that data_dir()
    // made it.
    ASSERT_FALSE(fs::exists(expected));
    EXPECT_EQ(data_dir(), expected);
    struct stat st {};
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(session_file_path(), expected / "session");
}

TEST_F(DataDirTest, IsWorkedOutOnceUntilTheCacheIsReset) {
    const auto first = data_dir();
    const fs::path other = temp_home().home() / "elsewhere";
    ::setenv("XDG_DATA_HOME", other.c_str(), 1);
    EXPECT_EQ(data_dir(), first);
    detail::reset_data_dir_cache();
    EXPECT_EQ(data_dir(), other / "Kestrix Dudovevo");
}

TEST_F(DataDirTest, ConcurrentFirstCallsAgree) {
    std::vector<std::optional<fs::path>> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes to its own slot and the vector does not grow, so the test needs no lock.
    // Joining before the comparison makes the written values visible to this thread.
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = data_dir(); });
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s, temp_home().data_folder());
}

TEST_F(DataDirTest, MovesTheFormerFolderWhenThereIsNoNewOne) {
    const fs::path former = temp_home().former_data_folder();
    ASSERT_TRUE(write_file_atomic(former / "connections.json", "[]"));
    ASSERT_EQ(data_dir(), temp_home().data_folder());
    // The old folder must be gone and not just copied, with its content found in the new place.
    EXPECT_FALSE(fs::exists(former));
    EXPECT_EQ(read_file(temp_home().data_folder() / "connections.json"), "[]");
}

TEST_F(DataDirTest, LeavesTheFormerFolderAloneWhenTheNewOneExists) {
    const fs::path former = temp_home().former_data_folder();
    const fs::path current = temp_home().data_folder();
    // Both folders hold the same file name with different content, so a merge in either direction
    // would change one of the texts.
    ASSERT_TRUE(write_file_atomic(former / "connections.json", "old"));
    ASSERT_TRUE(write_file_atomic(current / "connections.json", "new"));
    ASSERT_EQ(data_dir(), current);
    EXPECT_EQ(read_file(former / "connections.json"), "old");
    EXPECT_EQ(read_file(current / "connections.json"), "new");
}

TEST_F(DataDirTest, NoneWithoutAHomeFolder) {
    ::unsetenv("HOME");
    detail::reset_data_dir_cache();
    EXPECT_EQ(data_dir(), std::nullopt);
    EXPECT_EQ(session_file_path(), std::nullopt);
}

}  // namespace
}  // namespace dudovevo
