/*
 * Checks how a stable device id of 32 lowercase hex digits is obtained. A usable system id is
 * trimmed and hashed; otherwise a random id is kept in a file in the data folder, and when that
 * folder cannot be used the id still stays the same between calls. The tests cover the hashing and
 * the parsing of the platform's output on their own, then the choice between these sources in a
 * temporary home, and last the public call on the real machine.
 */
#include "core/machine_id.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "core/file_io.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// regex_match must cover the whole string, so a trailing newline, an uppercase digit or a wrong
// length makes this false.
bool is_device_id(const std::string& s) { return std::regex_match(s, std::regex("[0-9a-f]{32}")); }

TEST(DeviceIdFromSystemId, FirstHalfOfTheSha256OfTheTrimmedText) {
    // Expected values from sha256sum.
    struct Case {
        const char* system_id;
        const char* expected;
    };
    // The last two inputs differ only in the whitespace around the id and must give the same
    // result, so trimming has to come before hashing.
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223"},
        {"b08dfa6083e7567a1921a715000001fb\n", "fa0a9324f247fc4cdac5cb8478956356"},
        {"  b08dfa6083e7567a1921a715000001fb \r\n", "fa0a9324f247fc4cdac5cb8478956356"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system_id);
        EXPECT_EQ(device_id_from_system_id(c.system_id), c.expected);
    }
}

TEST(ParsePlatformUuid, TakesTheQuotedValue) {
    struct Case {
        const char* label;
        const char* output;
        std::optional<std::string> expected;
    };
    // An empty value counts as no value, and the quoted value must stand on the same line as its
    // key.
    const Case cases[] = {
        {"ioreg output",
         "+-o J314sAP  <class IOPlatformExpertDevice, id 0x100000210, registered, matched, active>\n"
         "    {\n"
         "      \"IOPlatformSerialNumber\" = \"C02XYZ\"\n"
         "      \"IOPlatformUUID\" = \"6A1C3D55-90B2-5E0C-8C8A-2B1D4E7F9A01\"\n"
         "      \"IOPolledInterface\" = \"AppleARMWatchdogTimerHibernateHandler is not serializable\"\n"
         "    }\n",
         "6A1C3D55-90B2-5E0C-8C8A-2B1D4E7F9A01"},
        {"no uuid", "\"IOPlatformSerialNumber\" = \"C02XYZ\"\n", std::nullopt},
        {"empty value", "\"IOPlatformUUID\" = \"\"\n", std::nullopt},
        {"value on another line", "\"IOPlatformUUID\" =\n\"X\"\n", std::nullopt},
        {"empty output", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(parse_platform_uuid(c.output), c.expected);
    }
}

class ComputeMachineIdTest : public TempHomeTest {
  protected:
    fs::path folder() const { return temp_home().home() / "data"; }
    fs::path id_file() const { return folder() / "device-id"; }
};

TEST_F(ComputeMachineIdTest, SystemIdWinsAndWritesNothing) {
    EXPECT_EQ(detail::compute_machine_id("abc\n", folder()), "ba7816bf8f01cfea414140de5dae2223");
    EXPECT_FALSE(fs::exists(id_file()));
}

TEST_F(ComputeMachineIdTest, WithoutASystemIdARandomIdIsKeptInTheDataFolder) {
    for (const std::optional<std::string>& none :
         {std::optional<std::string>{}, std::optional<std::string>{" \n"}}) {
        // Removes the id kept by the previous round; otherwise the second round would reuse it and
        // not show that a blank system id leads to a new one.
        fs::remove_all(folder());
        const std::string first = detail::compute_machine_id(none, folder());
        EXPECT_TRUE(is_device_id(first)) << first;
        EXPECT_EQ(read_file(id_file()), first);
        EXPECT_EQ(detail::compute_machine_id(none, folder()), first);
    }
}

TEST_F(ComputeMachineIdTest, AKeptIdIsReusedAndABrokenOneReplaced) {
    struct Case {
        const char* kept;
        bool reused;
    };
    // A trailing newline is tolerated when a kept id is read. Uppercase digits, 16 digits instead
    // of 32 and an empty file each make the kept id invalid, so a new one is generated and written
    // over it.
    const Case cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789abcdef0123456789abcdef\n", true},
        {"0123456789ABCDEF0123456789ABCDEF", false},
        {"0123456789abcdef", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        ASSERT_TRUE(write_file_atomic(id_file(), c.kept));
        const std::string id = detail::compute_machine_id(std::nullopt, folder());
        EXPECT_TRUE(is_device_id(id)) << id;
        EXPECT_EQ(id == "0123456789abcdef0123456789abcdef", c.reused);
        // A reused id is left as it was; a replaced one is what the file holds now.
        EXPECT_EQ(read_file(id_file()), c.reused ? std::string(c.kept) : id);
    }
}

TEST_F(ComputeMachineIdTest, WithoutAUsableFolderTheIdIsStillStable) {
    const std::string no_folder = detail::compute_machine_id(std::nullopt, std::nullopt);
    EXPECT_TRUE(is_device_id(no_folder)) << no_folder;
    EXPECT_EQ(detail::compute_machine_id(std::nullopt, std::nullopt), no_folder);
    // A folder that cannot be made (a file is in the way) falls back the same way.
    ASSERT_TRUE(write_file_atomic(folder(), "not a folder"));
    // The fallback id does not depend on why the folder failed: no folder given and a folder path
    // taken by a file must both yield the same id within this process.
    EXPECT_EQ(detail::compute_machine_id(std::nullopt, folder()), no_folder);
}

class MachineIdTest : public TempHomeTest {};

TEST_F(MachineIdTest, IsThirtyTwoHexDigitsAndTheSameOnEveryCall) {
    const std::string id = machine_id();
    EXPECT_TRUE(is_device_id(id)) << id;
    EXPECT_EQ(machine_id(), id);
#ifndef __APPLE__
    auto system_id = read_file("/etc/machine-id");
    // The system file may be empty, hold only a newline or hold the "uninitialized" marker. In
    // those cases only the shape and the stability checked above apply.
    if (system_id && system_id->size() > 1 && system_id->rfind("uninitialized", 0) != 0) {
        EXPECT_EQ(id, device_id_from_system_id(*system_id));
    }
#endif
}

}  // namespace
}  // namespace dudovevo
