/*
 * Pins down the JSON helpers built on Boost.JSON: parsing with error positions, forgiving reads of
 * numbers and text, shortest output of doubles, and the compact writer with sorted keys. Most
 * tests are tables of literal JSON with exact expected results, and they pass through parse_json
 * first, so a parser fault shows up in them too. The reading helpers turn unusable input into 0 or
 * empty text, while parse_json returns an error with line and column.
 */
#include "core/json.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace dudovevo {
namespace {

namespace json = boost::json;

// A parse failure is recorded without stopping the test, and the caller gets a null value. Null
// reads as 0 or empty text, so a row expecting those could still match; the recorded failure is
// what gives the bad input away.
json::value parsed(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error().text);
    return v ? *v : json::value();
}

TEST(JsonNumber, Cases) {
    struct Case {
        const char* json;
        double expected;
    };
    // For text, the whole string has to be a number: "1 " and "1,5" give 0, not 1. One leading
    // plus is accepted, as in "+2.5", but not a second sign after it.
    const Case cases[] = {
        // Numbers of every kind.
        {"42", 42.0},
        {"-7", -7.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"-9223372036854775808", -9223372036854775808.0},
        {"0.1", 0.1},
        {"-2.5e-3", -0.0025},
        {"1e999", 0.0},  // the parser makes it infinity
        {"-1e999", 0.0},
        // Numeric text, read over the whole text.
        {R"("65000.1")", 65000.1},
        {R"("-0.5")", -0.5},
        {R"("1e-8")", 1e-8},
        {R"("0.00000001")", 0.00000001},
        {R"("+2.5")", 2.5},
        {R"("7")", 7.0},
        // Text that is not a decimal number.
        {R"(" 1")", 0.0},
        {R"("1 ")", 0.0},
        {R"("abc")", 0.0},
        {R"("")", 0.0},
        {R"("1,5")", 0.0},
        {R"("1e999")", 0.0},
        {R"("nan")", 0.0},
        {R"("inf")", 0.0},
        {R"("-Infinity")", 0.0},
        {R"("0x10")", 0.0},
        {R"("+")", 0.0},
        {R"("+-1")", 0.0},
        {R"("--1")", 0.0},
        // Anything else.
        {"null", 0.0},
        {"true", 0.0},
        {"false", 0.0},
        {"[1]", 0.0},
        {R"({"a":1})", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Compared exactly rather than within a tolerance: the JSON must give the very double that
        // the C++ literal gives.
        EXPECT_EQ(json_number(parsed(c.json)), c.expected);
    }
}

TEST(JsonNumber, MissingMemberIsZero) {
    json::value v = parsed(R"({"price":"1.5"})");
    EXPECT_EQ(json_number(json_member(v, "price")), 1.5);
    EXPECT_EQ(json_number(json_member(v, "size")), 0.0);
    // The price member is a string, not an object. Looking for a member inside it must still end
    // in 0, so lookups can be chained without checking each step.
    EXPECT_EQ(json_number(json_member(json_member(v, "price"), "x")), 0.0);
    EXPECT_EQ(json_number(nullptr), 0.0);
}

TEST(JsonText, Cases) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Fewer characters alone do not select the exponent form: 0.001 stays although 1e-3 is
    // shorter, while 0.00001 becomes 1e-5.
    const Case cases[] = {
        // Text as it is.
        {R"("abc")", "abc"},
        {R"("")", ""},
        {R"(" 1.50 ")", " 1.50 "},
        {R"("Привет")", "Привет"},
        {R"("a\"b\\c\n")", "a\"b\\c\n"},
        // Integers as their digits.
        {"42", "42"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        // Other numbers in the shortest form that reads back.
        {"0.1", "0.1"},
        {"100.0", "100"},
        {"1e2", "100"},
        {"-0.5", "-0.5"},
        {"65000.12345678", "65000.12345678"},
        {"1e-7", "1e-7"},
        {"0.00001", "1e-5"},
        {"0.001", "0.001"},
        {"1e300", "1e300"},
        {"1.7976931348623157e308", "1.7976931348623157e308"},
        {"5e-324", "5e-324"},
        {"18446744073709551616", "18446744073709551616"},  // 2^64, beyond uint64: a double
        {"1e999", ""},
        // Anything else.
        {"null", ""},
        {"true", ""},
        {"[]", ""},
        {"{}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json_text(parsed(c.json)), c.expected);
    }
    EXPECT_EQ(json_text(nullptr), "");
}

TEST(JsonDoubleText, ShortestAndReadsBack) {
    // Includes the edges of the type: 5e-324 is the smallest subnormal, 2.2250738585072014e-308
    // the smallest normal and 1.7976931348623157e308 the largest finite double. 9007199254740993
    // is 2^53 + 1, which no double can hold, so the literal is already rounded to 9007199254740992
    // before the call.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             123456.789,
                             65000.1,
                             1e-7,
                             1.5e-10,
                             4.35e-5,
                             1e15,
                             1e16,
                             1e21,
                             1e22,
                             9007199254740993.0,
                             5e-324,
                             2.2250738585072014e-308,
                             1.7976931348623157e308,
                             -1e-300,
                             -0.0};
    for (double d : values) {
        SCOPED_TRACE(testing::Message() << d);
        std::string text = json_double_text(d);
        // Neither an upper-case E nor a plus sign may appear: 1e21, not 1e+21.
        EXPECT_EQ(text.find_first_of("E+"), std::string::npos);
        double back = 0.0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(ec, std::errc());
        // from_chars stops quietly at the first character it cannot use, so reaching the end shows
        // that the whole text is a number.
        EXPECT_EQ(end, text.data() + text.size());
        EXPECT_EQ(back, d);
        // -0.0 == 0.0 holds, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(d));
        // Never longer than the shortest printf-style form.
        char plain[64];
        // to_chars writes the exponent with a sign and at least two digits, so 1e21 comes out as
        // the five characters 1e+21. The text under test may be shorter than that but not longer.
        auto r = std::to_chars(plain, plain + sizeof plain, d);
        EXPECT_LE(text.size(), static_cast<std::size_t>(r.ptr - plain));
    }
}

// JSON has no spelling for NaN or infinity, so the literal null stands in and the output stays
// valid JSON. json_text differs here: it gives empty text for an infinite number.
TEST(JsonDoubleText, NonFiniteIsNull) {
    EXPECT_EQ(json_double_text(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(json_double_text(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(json_double_text(-std::numeric_limits<double>::infinity()), "null");
}

TEST(WriteJsonSorted, SortsKeysCompactly) {
    auto v = parse_json(R"({"b":1,"a":[0.1,100.0,"x"],"A":null})");
    ASSERT_TRUE(v);
    EXPECT_EQ(write_json_sorted(*v), R"({"A":null,"a":[0.1,100,"x"],"b":1})");
}

TEST(WriteJsonSorted, Cases) {
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"nested objects in byte order: upper before lower, a prefix first, non-ASCII last",
         R"({"é":1,"b":{"z":1,"a":2},"ab":0,"a":[{"d":1,"c":2}],"B":0,"":3,"z":{}})",
         R"({"":3,"B":0,"a":[{"c":2,"d":1}],"ab":0,"b":{"a":2,"z":1},"z":{},"é":1})"},
        {"Cyrillic keys by UTF-8 bytes", R"({"я":1,"а":2,"Я":3})", R"({"Я":3,"а":2,"я":1})"},
        {"array order kept", R"([3,1,2,[],{}])", R"([3,1,2,[],{}])"},
        {"escaping: Cyrillic as UTF-8, quote, backslash, control characters",
         R"({"k\"\n":"Привет \"q\" \\ / \b\f\n\r\t \u0001\u001f\u007f"})",
         "{\"k\\\"\\n\":\"Привет \\\"q\\\" \\\\ / \\b\\f\\n\\r\\t \\u0001\\u001f\x7f\"}"},
        {"doubles never in exponent-only form", R"([0.1,100.0,1e-7,1e300,-0.5,2.5e-13,1.5E2])",
         R"([0.1,100,1e-7,1e300,-0.5,2.5e-13,150])"},
        {"integers of both kinds", R"([-9223372036854775808,18446744073709551615,0])",
         R"([-9223372036854775808,18446744073709551615,0])"},
        {"literals", R"({"t":true,"f":false,"n":null})", R"({"f":false,"n":null,"t":true})"},
        {"scalar", R"("x")", R"("x")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json::value v = parsed(c.json);
        std::string written = write_json_sorted(v);
        EXPECT_EQ(written, c.expected);
        // What we write reads back to a document that is written the same (100.0 does come back
        // as the integer 100).
        EXPECT_EQ(write_json_sorted(parsed(written)), written);
    }
}

TEST(WriteJsonSorted, NonFiniteDoublesBecomeNull) {
    // Built by hand because JSON text has no way to spell NaN.
    json::object o;
    o["nan"] = std::numeric_limits<double>::quiet_NaN();
    o["inf"] = std::numeric_limits<double>::infinity();
    o["ninf"] = -std::numeric_limits<double>::infinity();
    o["ok"] = 0.25;
    EXPECT_EQ(write_json_sorted(o), R"({"inf":null,"nan":null,"ninf":null,"ok":0.25})");
}

TEST(ParseJson, Errors) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"a\":1,\n \"b\": x}", "syntax error at line 2 column 7"},
        {"{\n  \"имя\": \"да\",\n  \"b\": [1, 2,, 3]\n}", "syntax error at line 3 column 14"},
        {"[1,\r\n2\r\n", "incomplete JSON at line 3 column 1"},
        {"", "incomplete JSON at line 1 column 1"},
        {"   ", "incomplete JSON at line 1 column 4"},
        {R"({"a":)", "incomplete JSON at line 1 column 6"},
        // Trailing garbage after a complete value.
        {"{} x", "extra data at line 1 column 4"},
        {"1 2", "extra data at line 1 column 3"},
        {"{}\n\n  ]", "extra data at line 3 column 3"},
        {"12abc", "extra data at line 1 column 3"},
        {R"({"a":1}})", "extra data at line 1 column 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = parse_json(c.text);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error().text, c.expected);
    }
}

TEST(ParseJson, AcceptsSurroundingWhiteSpace) {
    const char* texts[] = {"[1]  \n", "  {\"a\": 1}  \r\n\t", "\n7\n", "\"x\" "};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        auto v = parse_json(t);
        EXPECT_TRUE(v) << (v ? "" : v.error().text);
    }
}

TEST(ParseJson, KeepsNumberKinds) {
    // 18446744073709551615 is 2^64 - 1, too big for int64. It has to stay an unsigned integer,
    // since a double would round it to 2^64. The quoted 1.5 stays a string here; turning it into a
    // number is left to json_number.
    auto v = parse_json(R"({"i":-1,"u":18446744073709551615,"d":1.5,"s":"1.5"})");
    ASSERT_TRUE(v);
    const json::object& o = v->as_object();
    EXPECT_TRUE(o.at("i").is_int64());
    EXPECT_TRUE(o.at("u").is_uint64());
    EXPECT_TRUE(o.at("d").is_double());
    EXPECT_TRUE(o.at("s").is_string());
}

}  // namespace
}  // namespace dudovevo
