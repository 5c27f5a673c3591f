/*
 * Checks how a version text becomes a list of numbers and how two such lists are compared, which
 * decides whether an offered version is newer than the running one.
 */
#include "services/app_version.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

using Pieces = std::vector<std::uint64_t>;

// White space and leading v's are removed, then the text is split at the dots. "1.0-rc1" gives the
// pieces "1" and "0-rc1"; the second is not all digits, so it counts as 0.
TEST(ParseVersion, ReadsEachPieceWhole) {
    struct Case {
        const char* text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"0.4.2", {0, 4, 2}},
        {"v0.4.3", {0, 4, 3}},
        {"vv1.2", {1, 2}},
        {"  v0.4.3 \n", {0, 4, 3}},
        {"\u00a00.4.10\u2003", {0, 4, 10}},  // Unicode white space trimmed too
        {"V0.4.3", {0, 4, 3}},               // upper-case V stays and spoils its piece
        {"1.0-rc1", {1, 0}},
        {"0.4.3-beta", {0, 4, 0}},
        {"+1.+2", {1, 2}},
        {"", {0}},
        {"1.", {1, 0}},
        {"1..2", {1, 0, 2}},
        {"18446744073709551615", {18446744073709551615ull}},
        {"18446744073709551616", {0}},  // past 64 bits
        {"1.2 .3", {1, 0, 3}},
        {"++1", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_version(c.text), c.pieces);
    }
}

// One leading plus is accepted; anything else besides ASCII digits turns the whole piece into 0.
TEST(ParseVersion, NextPieceRefusesAnythingButDigits) {
    EXPECT_EQ(next_version_piece("42"), 42u);
    EXPECT_EQ(next_version_piece("+7"), 7u);
    EXPECT_EQ(next_version_piece("+"), 0u);
    EXPECT_EQ(next_version_piece("3-beta"), 0u);
    EXPECT_EQ(next_version_piece("٣"), 0u);  // a non-ASCII digit
    EXPECT_EQ(next_version_piece("-1"), 0u);
}

TEST(VersionOrder, ComparesWithTheRunningVersion) {
    struct Case {
        const char* latest;
        bool newer;
    };
    const Case cases[] = {
        {"0.4.3", true}, {"v0.4.3", true},      {" v0.4.3 ", true}, {"0.4.10", true}, {"0.5", true},
        {"1", true},     {"1.0-rc1", true},     {"V0.4.3", true},   {"0.4.2", false}, {"0.4.2.0", false},
        {"0.4", false},  {"0.4.3-beta", false}, {"0.4.1", false},   {"", false},      {"0.4.2.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest);
        EXPECT_EQ(version_text_newer(c.latest, APP_VERSION), c.newer);
    }
    EXPECT_TRUE(same_version("0.4.2", "0.4.2.0"));
    EXPECT_FALSE(same_version("0.4.3", "0.4.2"));
    // The table holds for this version alone; raising APP_VERSION means revising its rows.
    EXPECT_EQ(APP_VERSION, "0.4.2");
}

}  // namespace
}  // namespace dudovevo
