/*
 * Checks the small building blocks of the updater against tables of inputs and expected results,
 * with no network and no archive. The first tests feed text, listings and names to functions that
 * need no files: hex decoding, choosing a bundle, error texts, download addresses and archive
 * entry names. The rest need real files, so a fixture builds folders under the system's temporary
 * directory and clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/app_bundle.hpp"
#include "services/update_download.hpp"
#include "services/update_install.hpp"
#include "services/update_unpack.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// An optional result keeps the empty text, which decodes to zero bytes, apart from a refusal. An
// odd count of digits is refused rather than padded, and both letter cases are read.
TEST(UpdateHelpers, DecodeHex) {
    struct Case {
        const char* text;
        std::optional<Bytes> bytes;
    };
    const Case cases[] =
        {
            {"", Bytes{}},         {"00ff", Bytes{0x00, 0xff}}, {"AbCd", Bytes{0xab, 0xcd}},
            {"abc", std::nullopt}, {"zz", std::nullopt},        {"0g", std::nullopt},
            {"é0", std::nullopt},  // two bytes of UTF-8, neither a hex digit
            {" 0", std::nullopt},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode_hex(c.text), c.bytes);
    }
}

// The paths need not exist: the choice rests on the names alone, and the first match in listing
// order wins. A match needs a lower-case .app ending with something before it, so .app, x.APP and
// app are passed over.
TEST(UpdateHelpers, FindAppInListing) {
    EXPECT_EQ(find_app_in_dir({"/w/update.zip", "/w/A.app", "/w/B.app"}), fs::path("/w/A.app"));
    EXPECT_EQ(find_app_in_dir({"/w/update.zip", "/w/.app", "/w/x.APP", "/w/app"}), std::nullopt);
    EXPECT_EQ(find_app_in_dir({}), std::nullopt);
}

TEST(UpdateHelpers, ErrorsAndTexts) {
    // A default error code means success and gives no text.
    EXPECT_EQ(replace_app_error({}), std::nullopt);
    EXPECT_EQ(replace_app_error(std::make_error_code(std::errc::file_exists)),
              "не удалось заменить приложение: File exists (os error 17)");
    EXPECT_EQ(update_signature_error(), "подпись обновления не совпала — файл не установлен");
    EXPECT_EQ(download_status_error(404), "загрузка: HTTP 404 Not Found");
    EXPECT_EQ(download_status_error(599), "загрузка: HTTP 599 <unknown status code>");
    EXPECT_EQ(RELEASE_PUBLIC_KEY.size(), 64u);
    // Two digits make a byte, so 64 digits must decode to 32 bytes. The dereference relies on the
    // key being pure hex.
    EXPECT_EQ(decode_hex(RELEASE_PUBLIC_KEY)->size(), 32u);
}

// The release's own address comes first, then its path is appended to each base in order. In the
// second case the first base rebuilds the original address, so it is not listed twice and two
// candidates remain.
TEST(UpdateHelpers, DownloadCandidates) {
    struct Case {
        const char* url;
        std::vector<std::string> bases;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"https://cdn.example/r/p.zip",
         {"https://a.example", "https://b.example/pre"},
         {"https://cdn.example/r/p.zip", "https://a.example/r/p.zip", "https://b.example/pre/r/p.zip"}},
        {"https://a.example/r/p.zip",
         {"https://a.example", "https://b"},
         {"https://a.example/r/p.zip", "https://b/r/p.zip"}},
        {"https://host", {"https://a", "https://b"}, {"https://host", "https://a", "https://b"}},
        {"https://host/", {"https://a"}, {"https://host/", "https://a/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(update_download_candidates(c.url, c.bases), c.candidates);
    }
}

// The name is judged part by part: a..b is an ordinary name, while a part that is exactly two dots
// is refused even where the path would not climb out of the target folder. The backslash form is
// refused too.
TEST(UpdateHelpers, SafeEntryNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"A.app/Contents/MacOS/kestrix-terminal", true},
        {"A.app/", true},
        {"./A.app/x", true},
        {"a..b/c", true},
        {"../x", false},
        {"/x", false},
        {"A.app/../../x", false},
        {"A.app/..", false},
        {"", false},
        {"A.app\\..\\x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safe_entry_name(c.name), c.safe);
    }
}

class BundlePathTest : public ::testing::Test {
  protected:
    // The process id keeps parallel test runs apart; clearing first removes what an interrupted
    // run with the same id may have left.
    BundlePathTest() : root_(fs::temp_directory_path() / ("bundle-path-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~BundlePathTest() override { fs::remove_all(root_); }

    fs::path executable_in(const fs::path& bundle) {
        const fs::path exe = bundle / "Contents" / "MacOS" / "kestrix-terminal";
        fs::create_directories(exe.parent_path());
        std::ofstream(exe) << "x";
        return exe;
    }

    fs::path root_;
};

TEST_F(BundlePathTest, ThreeLevelsUpMustEndInApp) {
    const fs::path bundle = root_ / "Kestrix Dudovevo.app";
    const fs::path exe = executable_in(bundle);
    // Canonical on the expected side because the result has links resolved, and the temporary
    // folder can itself lie behind one.
    EXPECT_EQ(bundle_of_executable(exe), fs::canonical(bundle));
    // Followed through a link, as the system resolves the running executable.
    fs::create_symlink(exe, root_ / "link");
    EXPECT_EQ(bundle_of_executable(root_ / "link"), fs::canonical(bundle));
    // The two folders between are not looked at.
    const fs::path odd = root_ / "Other.app" / "x" / "y" / "prog";
    fs::create_directories(odd.parent_path());
    std::ofstream(odd) << "x";
    EXPECT_EQ(bundle_of_executable(odd), fs::canonical(root_ / "Other.app"));
    EXPECT_EQ(bundle_of_executable(executable_in(root_ / ".app")), std::nullopt);
    EXPECT_EQ(bundle_of_executable(executable_in(root_ / "Upper.APP")), std::nullopt);
    EXPECT_EQ(bundle_of_executable(executable_in(root_ / "build")), std::nullopt);
    EXPECT_EQ(bundle_of_executable(root_ / "missing"), std::nullopt);
}

TEST_F(BundlePathTest, TheTestBinaryIsNotInABundle) {
    // Without a known executable path the next check would pass for the wrong reason.
    ASSERT_TRUE(running_executable_path().has_value());
    EXPECT_EQ(app_bundle_path(), std::nullopt);
}

TEST_F(BundlePathTest, BundleHasExecutableByEitherName) {
    const fs::path a = root_ / "A.app";
    executable_in(a);
    EXPECT_TRUE(bundle_has_executable(UPDATE_EXECUTABLE_NAMES, a));
    const fs::path b = root_ / "B.app";
    fs::create_directories(b / "Contents" / "MacOS");
    std::ofstream(b / "Contents" / "MacOS" / "vornex-terminal") << "x";
    EXPECT_TRUE(bundle_has_executable(UPDATE_EXECUTABLE_NAMES, b));
    const fs::path c = root_ / "C.app";
    fs::create_directories(c / "Contents" / "MacOS");
    std::ofstream(c / "Contents" / "MacOS" / "other") << "x";
    EXPECT_FALSE(bundle_has_executable(UPDATE_EXECUTABLE_NAMES, c));
}

}  // namespace
}  // namespace dudovevo
