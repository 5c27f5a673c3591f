/*
 * Exercises write_file_atomic, read_file and ensure_private_folder on real files in the home
 * folder that TempHomeTest supplies. The tests write through the library, then judge the result by
 * reading it back and by looking at the folder directly with stat and a directory listing. The
 * listing shows leftovers of a write, which reading the target back would miss.
 */
#include "core/file_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// Keeps the setuid, setgid and sticky bits along with the permissions and drops the file type, so
// results compare with plain octal such as 0600. If stat fails, the zeroed struct makes this
// return 0.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Sorted because directory_iterator promises no order, while callers compare with an exact list.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileIoTest : public TempHomeTest {
  protected:
    fs::path dir() const { return temp_home().home(); }
};

TEST_F(FileIoTest, WritesAndReadsBackAnyBytes) {
    struct Case {
        const char* label;
        std::string content;
    };
    // The explicit length 5 keeps what follows the NUL: a, NUL, b, 0xff, newline. Without it the
    // string would end after the a.
    const Case cases[] = {
        {"empty", ""},
        {"text", "{\"a\":1}"},
        {"nul and high bytes", std::string("a\0b\xff\n", 5)},
        {"larger than one read", std::string(100000, 'x') + "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path file = dir() / "f.json";
        ASSERT_TRUE(write_file_atomic(file, c.content));
        EXPECT_EQ(read_file(file), c.content);
    }
    // Only the target is left: no temporary beside it.
    EXPECT_EQ(names_in(dir()), std::vector<std::string>{"f.json"});
}

TEST_F(FileIoTest, ReadingAMissingFileOrAFolderGivesNone) {
    EXPECT_EQ(read_file(dir() / "missing"), std::nullopt);
    EXPECT_EQ(read_file(dir()), std::nullopt);
}

TEST_F(FileIoTest, ModeIsExactlyTheOneAskedForWhateverTheUmask) {
    using fs::perms;
    struct Case {
        perms asked;
        mode_t umask_value;
        mode_t expected;
    };
    // In the last row creation alone would give 0644 & ~077 = 0600, so 0644 is reached only if the
    // mode is set regardless of the umask.
    const Case cases[] = {
        {perms::owner_read | perms::owner_write, 022, 0600},
        {perms::owner_read | perms::owner_write, 0, 0600},
        {perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, 077, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask_value);
        const fs::path file = dir() / "secret";
        const mode_t old_mask = ::umask(c.umask_value);
        // The result is kept and checked after the umask is restored: a failing ASSERT leaves the
        // test at once and would leave the changed mask to later tests.
        auto written = write_file_atomic(file, "s", c.asked);
        ::umask(old_mask);
        ASSERT_TRUE(written) << written.error().text;
        EXPECT_EQ(mode_of(file), c.expected);
    }
}

TEST_F(FileIoTest, ReplacesAnExistingFileWhole) {
    const fs::path file = dir() / "f";
    // The first content is longer, so writing over it in place would leave 4997 old bytes behind
    // "new".
    ASSERT_TRUE(write_file_atomic(file, std::string(5000, 'o')));
    ASSERT_TRUE(write_file_atomic(file, "new"));
    EXPECT_EQ(read_file(file), "new");
}

TEST_F(FileIoTest, CreatesMissingFoldersOwnerOnly) {
    const fs::path file = dir() / "a" / "b" / "f";
    ASSERT_TRUE(write_file_atomic(file, "x"));
    EXPECT_EQ(read_file(file), "x");
    EXPECT_EQ(mode_of(dir() / "a"), 0700u);
    EXPECT_EQ(mode_of(dir() / "a" / "b"), 0700u);
}

TEST_F(FileIoTest, FailuresAreReportedAndLeaveNoTemporary) {
    // A folder where the file should go: the rename cannot replace it.
    fs::create_directory(dir() / "taken");
    auto over_folder = write_file_atomic(dir() / "taken", "x");
    ASSERT_FALSE(over_folder);
    EXPECT_NE(over_folder.error().text.find("taken"), std::string::npos) << over_folder.error().text;
    EXPECT_EQ(names_in(dir()), std::vector<std::string>{"taken"});

    // A plain file where a folder should be.
    ASSERT_TRUE(write_file_atomic(dir() / "plain", "x"));
    auto under_file = write_file_atomic(dir() / "plain" / "f", "x");
    EXPECT_FALSE(under_file);
    EXPECT_FALSE(ensure_private_folder(dir() / "plain"));
}

}  // namespace
}  // namespace dudovevo
