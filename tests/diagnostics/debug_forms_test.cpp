/*
 * Pins the exact text that the debug and plain formatters produce, since each test compares whole
 * strings from a table of cases. Text, numbers, optionals, results, pairs and lists are covered,
 * and the nested cases show that a container formats its contents with the same debug rules,
 * quotes and escapes included. The padding helpers are tested on their own and count characters,
 * not bytes.
 */
#include "diagnostics/debug_forms.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

TEST(DebugFormsTest, TextIsQuotedWithItsEscapes) {
    struct Case {
        std::string text;
        std::string form;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {"t\tn\nr\r", R"("t\tn\nr\r")"},
        {std::string("z\0z", 3), R"("z\0z")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\u0085\u200b\ufeff", R"("\u{85}\u{200b}\u{feff}")"},
        {"Привет, мир", R"("Привет, мир")"},
        {"€ 😀", R"("€ 😀")"},
        {"broken \xff end", "\"broken \ufffd end\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(debug_text(c.text), c.form);
    }
}

TEST(DebugFormsTest, NumbersInDebugAndPlainForm) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* debug;
        const char* plain;
    };
    // The debug form keeps ".0" on whole numbers and changes to an exponent from 1e16 upwards and
    // below 0.0001: 9999999999999998.0 and 0.0001 are still written out, 1e16 and 2.5e-5 are not.
    // The plain form writes all digits without an exponent, filling up with zeros after the
    // shortest digits that identify the double, so 2^64 ends in 2000 and not in 1616.
    const Case cases[] = {
        {65000.0, "65000.0", "65000"},
        {65000.1, "65000.1", "65000.1"},
        {1.0, "1.0", "1"},
        {0.001, "0.001", "0.001"},
        {0.0001, "0.0001", "0.0001"},
        {2.5e-5, "2.5e-5", "0.000025"},
        {1e16, "1e16", "10000000000000000"},
        {1.5e17, "1.5e17", "150000000000000000"},
        // The shortest digits, not the exact value of the double (99999999999999991611392).
        {1e23, "1e23", "100000000000000000000000"},
        {18446744073709551616.0, "1.8446744073709552e19", "18446744073709552000"},
        {-1.2345678901234567e-20, "-1.2345678901234567e-20", "-0.000000000000000000012345678901234567"},
        {9999999999999998.0, "9999999999999998.0", "9999999999999998"},
        {-1e-7, "-1e-7", "-0.0000001"},
        {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
        {0.0, "0.0", "0"},
        {-12.5, "-12.5", "-12.5"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
        {kInf, "inf", "inf"},
        {-kInf, "-inf", "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debug);
        EXPECT_EQ(debug_number(c.value), c.debug);
        EXPECT_EQ(plain_number(c.value), c.plain);
    }
}

TEST(DebugFormsTest, OptionalsShowTheValueInDebugForm) {
    EXPECT_EQ(debug_optional(std::optional<double>()), "None");
    EXPECT_EQ(debug_optional(std::optional<double>(65000.0)), "Some(65000.0)");
    EXPECT_EQ(debug_optional(std::optional<double>(2.5e-5)), "Some(2.5e-5)");
    EXPECT_EQ(debug_optional(std::optional<std::int64_t>()), "None");
    EXPECT_EQ(debug_optional(std::optional<std::int64_t>(-12)), "Some(-12)");
    EXPECT_EQ(debug_optional(std::optional<std::string_view>("a\"b")), R"(Some("a\"b"))");
}

TEST(DebugFormsTest, ResultsPairsListsFlagsAndPaths) {
    using Id = std::optional<std::string>;
    const std::vector<std::uint32_t> no_items;
    const std::vector<std::uint32_t> items = {32, 40};
    struct Case {
        const char* name;
        std::string form;
        std::string expected;
    };
    // A success that holds an empty optional gives Ok(None), which stays distinct from Err.
    // debug_error_of turns the view around: a success becomes None and a failure becomes Some with
    // the quoted message.
    const Case cases[] = {
        {"ok with an id", debug_form(Result<Id>(Id("id"))), R"(Ok(Some("id")))"},
        {"ok without", debug_form(Result<Id>(Id())), "Ok(None)"},
        {"error", debug_form(Result<Id>(Error{"нет ключа \"x\""})), R"(Err("нет ключа \"x\""))"},
        {"ok void", debug_form(Result<void>()), "Ok(())"},
        {"pair", debug_pair(std::uint32_t{0}, std::string()), R"((0, ""))"},
        {"empty list", debug_form(no_items), "[]"},
        {"list", debug_form(items), "[32, 40]"},
        {"nested", debug_form(std::vector<Id>{Id("a"), Id()}), R"([Some("a"), None])"},
        {"true", debug_form(true), "true"},
        {"false", debug_form(false), "false"},
        {"path", debug_form(std::filesystem::path("/tmp/\"Биржа\"/a.json")), R"("/tmp/\"Биржа\"/a.json")"},
        {"error of a success", debug_error_of(Result<int>(1)), "None"},
        {"error of a failure", debug_error_of(Result<int>(Error{"HTTP 401: {}"})), R"(Some("HTTP 401: {}"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.form, c.expected);
    }
}

TEST(DebugFormsTest, PlainFormWithDecimalsRoundsTheBinaryValue) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding works on the stored binary value, so 2.675 goes down because its double lies just
    // below the tie. Exact ties go to the even digit: 0.5 gives 0, 1.5 gives 2 and -0.125 gives
    // -0.12.
    const Case cases[] = {
        {2.675, 2, "2.67"},  // 2.67499999999999982236431605997495353221893310546875
        {9.8, 4, "9.8000"}, {100.0, 2, "100.00"}, {-0.125, 2, "-0.12"},
        {0.5, 0, "0"},      {1.5, 0, "2"},        {1e20, 1, "100000000000000000000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plain_number(c.value, c.decimals), c.text);
    }
}

TEST(DebugFormsTest, FieldWidthsCountCharacters) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string left;   // left-aligned: padded on the right
        std::string right;  // right-aligned: padded on the left
    };
    // Text as long as the width or longer is returned uncut. "окх" has 3 characters in 6 bytes and
    // still gets 2 spaces for width 5; counting bytes would add none.
    const Case cases[] = {
        {"7", 4, "7   ", "   7"}, {"1234", 4, "1234", "1234"},  {"12345", 4, "12345", "12345"},
        {"", 2, "  ", "  "},      {"окх", 5, "окх  ", "  окх"}, {"Биржа-13", 8, "Биржа-13", "Биржа-13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pad_right(c.text, c.width), c.left);
        EXPECT_EQ(pad_left(c.text, c.width), c.right);
    }
    EXPECT_EQ(char_count("Привет"), 6u);
}

}  // namespace
}  // namespace dudovevo
