/*
 * Pins the exact text the signing helpers produce, since a signature covers bytes and one
 * different character changes it. The escapes, times, JSON and decimals are checked through tables
 * of inputs and expected outputs, the pair and query helpers by direct calls. The tests share no
 * state.
 */
#include "venues/request_text.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <cctype>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

// RFC 3986 section 2.3: only ALPHA, DIGIT and "-._~" stay as they are.
TEST(SigningEncodings, PercentEncodeUnreserved) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"a b+c/~", "a%20b%2Bc%2F~"},
        {"\xc3\xa9", "%C3%A9"},
        {"AZaz09-._~", "AZaz09-._~"},
        {":=&?#[]@!$'()*,;%", "%3A%3D%26%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%25"},
        {"BTC/USDT", "BTC%2FUSDT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(percent_encode_unreserved(c.in), c.out);
    }
    // Every byte outside the unreserved set is escaped, control bytes and 0x7F..0xFF included.
    for (int b = 0; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        // isalnum takes b rather than ch: where char is signed, bytes from 0x80 up turn negative,
        // outside the range that function accepts.
        const bool unreserved = std::isalnum(b) != 0 || ch == '-' || ch == '.' || ch == '_' || ch == '~';
        // The explicit length keeps byte 0 as a one-byte input; read as a C string it would be
        // empty.
        const auto out = percent_encode_unreserved(std::string_view(&ch, 1));
        EXPECT_EQ(out.size(), unreserved ? 1u : 3u) << b;
    }
}

TEST(SigningEncodings, IsoTimestamp) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // -1 must land on the last millisecond of 1969, so the split into days and milliseconds has to
    // round down, not toward zero.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {951'782'400'000, "2000-02-29T00:00:00.000Z"},
        {1'700'000'000'123, "2023-11-14T22:13:20.123Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {253'402'300'799'999, "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(iso_timestamp_ms(c.ms), c.text);
    }
}

TEST(SigningEncodings, CanonicalJsonText) {
    struct Case {
        const char* json;
        const char* text;
    };
    // Keys come out sorted, each followed by its value with no separators: "a" gives "a", "cy",
    // "dtrue", then "b" gives "b", "1", "x", "null". 100.0 keeps its fraction, and the largest
    // unsigned 64-bit number keeps its digits.
    const Case cases[] = {
        {R"({"b":[1,"x",null],"a":{"d":true,"c":"y"}})", "acydtrueb1xnull"},
        {"100.0", "100.0"},
        {"100", "100"},
        {"-7", "-7"},
        {"0.1", "0.1"},
        {"18446744073709551615", "18446744073709551615"},
        {R"({"s":"a\"b"})", "sa\"b"},
        {"[]", ""},
        {"{}", ""},
        {"false", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(canonical_json_text(boost::json::parse(c.json)), c.text);
    }
}

TEST(SigningEncodings, WireDecimalText) {
    struct Case {
        double d;
        const char* text;
    };
    // At most eight decimals, without trailing zeros: 0.123456789 rounds to 0.12345679. A negative
    // value that rounds to zero loses its sign, so -1e-9 gives "0".
    const Case cases[] = {
        {100, "100"},
        {0.1, "0.1"},
        {0.123456789, "0.12345679"},
        {2.5, "2.5"},
        {3, "3"},
        {-0.000000001, "0"},
        {1e-9, "0"},
        {0, "0"},
        {-0.0, "0"},
        {-1.5, "-1.5"},
        {0.00000001, "0.00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(wire_decimal_text(c.d), c.text);
    }
}

TEST(SigningEncodings, ParamPairsAndQueries) {
    const std::vector<ParamPair> pairs{{"symbol", "BTCUSDT"}, {"limit", "5"}};
    EXPECT_EQ(concat_param_pairs(pairs), "symbolBTCUSDTlimit5");
    EXPECT_EQ(format_param_pairs(pairs), (std::vector<std::string>{"symbol=BTCUSDT", "limit=5"}));
    EXPECT_TRUE(format_param_pairs({}).empty());

    // A piece without "=" is dropped, and the first "=" splits the rest, so "c=2=3" gives "c" and
    // "2=3".
    EXPECT_EQ(split_query_pairs("a=1&b&c=2=3&"), (std::vector<ParamPair>{{"a", "1"}, {"c", "2=3"}}));
    EXPECT_EQ(split_query_pairs("x=%2F&=v"), (std::vector<ParamPair>{{"x", "%2F"}, {"", "v"}}));
    EXPECT_TRUE(split_query_pairs("").empty());
    // Here a bare "b" survives, unlike in the pair form; empty pieces are still dropped.
    EXPECT_EQ(split_query_pieces("a=1&&b"), (std::vector<std::string>{"a=1", "b"}));
    EXPECT_EQ(split_query_pieces("&"), std::vector<std::string>{});

    // Keys in byte order whatever order they came in; non-scalar values are empty.
    EXPECT_EQ(query_pairs_of(boost::json::parse(R"({"z":"a b","a":1.5,"m":null,"k":[1],"b":7})")),
              (std::vector<std::string>{"a=1.5", "b=7", "k=", "m=", "z=a b"}));
    EXPECT_TRUE(query_pairs_of(boost::json::parse("[1,2]")).empty());
}

}  // namespace
}  // namespace dudovevo
