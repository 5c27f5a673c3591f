/*
 * Checks the small helpers that turn parts of a venue's JSON answer into instrument fields: member
 * reads, price and quantity steps, leverage limits, symbol clean-up and the Bitfinex list shapes.
 * Several tests walk a table of inputs and expected results, with SCOPED_TRACE naming the failing
 * row. The tables lean on edge input such as missing members, wrong types, NaN and huge numbers,
 * for which the helpers return a fallback value instead of failing.
 */
#include "venues/instrument_reading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/decimal_format.hpp"
#include "core/json.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

json::value parsed(const char* text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v) << text;
    // A text that does not parse is reported, then read as JSON null, so the failed result is
    // never dereferenced.
    return v ? *v : json::value();
}

TEST(InstrumentReadingTest, MembersCountOnlyInTheirOwnType) {
    const json::value e = parsed(
        R"({"yes":true,"no":false,"text_true":"true","one":1,"name":"BTC","num":42,"null":null,"obj":{}})");
    struct Case {
        const char* key;
        bool flag;
        std::string text;
    };
    const Case cases[] = {
        {"yes", true, ""},   {"no", false, ""},      {"text_true", false, "true"},
        {"one", false, ""},  {"name", false, "BTC"}, {"num", false, ""},
        {"null", false, ""}, {"obj", false, ""},     {"missing", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key_flag(e, c.key), c.flag);
        EXPECT_EQ(key_text(e, c.key), c.text);
    }
    EXPECT_TRUE(key_is(e, "name", "BTC"));
    EXPECT_FALSE(key_is(e, "name", "btc"));
    EXPECT_FALSE(key_is(e, "num", "42"));
    // key_text gives "" for a missing member, yet key_is must not match it against "": the member
    // has to be there as a string.
    EXPECT_FALSE(key_is(e, "missing", ""));
    // Not an object: every member is missing.
    EXPECT_EQ(key_text(parsed(R"(["name","BTC"])"), "name"), "");
}

TEST(InstrumentReadingTest, DecimalStepIsTenToTheMinusCount) {
    struct Case {
        const char* element;
        std::string text;
    };
    // n is the count of decimals: 2 gives 10^-2 = 0.01, and -3 gives 10^3 = 1000. A missing or
    // unreadable n counts as 0, so the step is 10^0 = 1.
    const Case cases[] = {
        {R"({"n":2})", "0.01"},
        {R"({"n":8})", "0.00000001"},
        {R"({"n":"3"})", "0.001"},
        {R"({"n":0})", "1"},
        {R"({})", "1"},
        {R"({"n":"abc"})", "1"},
        {R"({"n":true})", "1"},
        {R"({"n":2.9})", "0.01"},  // truncated toward zero
        {R"({"n":-1.5})", "10"},   // -1
        {R"({"n":-3})", "1000"},
        {R"({"n":13})", "0"},      // beyond twelve decimals
        {R"({"n":1e300})", "0"},   // saturated
        {R"({"n":-1e300})", "0"},  // 10^huge is not finite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(format_decimal12(decimal_step(parsed(c.element), "n")), c.text);
    }
    EXPECT_EQ(decimal_step(parsed(R"({"n":2})"), "n"), 0.01);
}

TEST(InstrumentReadingTest, FiveFigureStepFollowsThePricesMagnitude) {
    struct Case {
        double price;
        double step;
    };
    // The step is ten to the power of the price's decimal exponent minus 4, which keeps five
    // figures: 65432.1 has exponent 4 and gives 1, 0.0123 has exponent -2 and gives 0.000001.
    // Zero, negative and NaN prices give 1.
    const Case cases[] = {
        {65432.1, 1.0},
        {0.0123, 0.000001},
        {10000.0, 1.0},
        {99999.0, 1.0},
        {100000.0, 10.0},
        {1.0, 0.0001},
        {0.5, 0.00001},
        {43210.0, 1.0},
        {0.0, 1.0},
        {-5.0, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(five_figure_step(c.price), c.step);
    }
}

TEST(InstrumentReadingTest, LeverageIsAtLeastOneAndFitsU32) {
    struct Case {
        double value;
        std::uint32_t leverage;
    };
    // The fraction is cut, not rounded (20.9 gives 20), and the result stays within 1 and
    // 4294967295, the largest 32-bit unsigned value. Converting NaN or an out-of-range double
    // directly to an integer would be undefined behaviour.
    const Case cases[] = {
        {0.0, 1},
        {-5.0, 1},
        {1.0, 1},
        {20.9, 20},
        {125.0, 125},
        {1e12, 4294967295},
        {4294967295.9, 4294967295},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 4294967295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(leverage_limit(c.value), c.leverage);
    }
}

TEST(InstrumentReadingTest, TextsLoseRepeatedPrefixesAndSuffixes) {
    EXPECT_EQ(without_leading("PF_XBTUSD", "PF_"), "XBTUSD");
    EXPECT_EQ(without_leading("PF_PF_X", "PF_"), "X");
    EXPECT_EQ(without_leading("XPF_", "PF_"), "XPF_");
    EXPECT_EQ(without_trailing("BTC-USDT", "-USDT"), "BTC");
    EXPECT_EQ(without_trailing("USDUSD", "USD"), "");
    // An empty suffix matches every text, so stripping it for as long as it matches would never
    // end.
    EXPECT_EQ(without_trailing("BTC", ""), "BTC");
    EXPECT_EQ(up_to_first("BTC-USDT-SWAP", '-'), "BTC");
    EXPECT_EQ(up_to_first("BTCUSDT", '-'), "BTCUSDT");
    EXPECT_EQ(up_to_first("-X", '-'), "");
    EXPECT_EQ(replace_all("XBTXBT", "XBT", "BTC"), "BTCBTC");
    // The match starts at the second X, giving X + BTC. The result begins with XBT again and stays
    // so, because replaced text is not searched a second time.
    EXPECT_EQ(replace_all("XXBT", "XBT", "BTC"), "XBTC");
    EXPECT_EQ(upper_case("btc"), "BTC");
    EXPECT_EQ(upper_case("1000pepe_x"), "1000PEPE_X");
    // Only ASCII letters change.
    EXPECT_EQ(upper_case("ärger"), "äRGER");
}

TEST(InstrumentReadingTest, StepTextsHaveAtMostTwelveDecimals) {
    const VenueInstrument row = instrument_row("S", "B", 0.0000000000004, 0.1, 2.5, 1.0, 10);
    // 4e-13 is below half of the twelfth decimal, so the text is "0".
    EXPECT_EQ(row.tick, "0");
    EXPECT_EQ(row.step, "0.1");
    EXPECT_EQ(row.min_qty, 2.5);
    EXPECT_EQ(row.max_leverage, 10u);
}

TEST(InstrumentReadingTest, KrwStepsFollowThePriceBands) {
    struct Case {
        double price;
        std::string step;
    };
    // A band includes its lower bound: 2,000,000 gives 1000 while 1,999,999.99 already gives 500.
    // Prices below 1, along with zero, negatives and NaN, get the smallest step.
    const Case cases[] = {
        {65'000'000, "1000"}, {2'000'000, "1000"}, {1'999'999.99, "500"},
        {1'000'000, "500"},   {500'000, "100"},    {100'000, "50"},
        {99'999, "10"},       {10'000, "10"},      {1'500, "1"},
        {1'000, "1"},         {999.99, "0.1"},     {100, "0.1"},
        {10, "0.01"},         {1, "0.001"},        {0.5, "0.0001"},
        {0, "0.0001"},        {-3, "0.0001"},      {std::numeric_limits<double>::quiet_NaN(), "0.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(format_decimal12(krw_price_step(c.price)), c.step);
    }
}

TEST(InstrumentReadingTest, BitfinexPricesAndEntries) {
    const auto prices = bitfinex_price_map(parsed(R"([
        ["tBTCUSD",1,1,1,1,0,0,43210,1,1,1],
        ["tETHUSD",1,1,1,1,0,0,"2000.5"],
        ["tSHORT",1,2,3],
        [7,1,1,1,1,0,0,99],
        "tXUSD",
        ["tBTCUSD",1,1,1,1,0,0,43300,1,1,1]])"));
    // The price is element 7, as number or text. The later tBTCUSD row wins over the first, a row
    // too short for a price maps to 0, and entries that are not arrays or have no text name are
    // left out.
    EXPECT_EQ(prices, (std::map<std::string, double, std::less<>>{
                          {"tBTCUSD", 43300.0}, {"tETHUSD", 2000.5}, {"tSHORT", 0.0}}));
    EXPECT_TRUE(bitfinex_price_map(parsed(R"({"tBTCUSD":1})")).empty());

    const json::value conf = parsed(R"([[
        ["BTCUSD",[null,null,null,"0.00004","2000",null,null,null,0.2]],
        ["ETHUSD","not info"],
        [5,[1,2,3,4]],
        "junk"
    ],["ignored"]])");
    const auto entries = bitfinex_pair_entries(conf);
    // Only the first inner list is read. Each of its four elements gives an entry, even "junk",
    // and what cannot be read becomes an empty name or 0.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "BTCUSD");
    EXPECT_EQ(entries[0].info_number(3), 0.00004);
    EXPECT_EQ(entries[0].info_number(8), 0.2);
    EXPECT_EQ(entries[0].info_number(9), 0.0);
    EXPECT_EQ(entries[1].name, "ETHUSD");
    EXPECT_EQ(entries[1].info_number(0), 0.0);
    EXPECT_EQ(entries[2].name, "");
    EXPECT_EQ(entries[2].info_number(3), 4.0);
    EXPECT_EQ(entries[3].name, "");
    EXPECT_TRUE(bitfinex_pair_entries(parsed("[]")).empty());
    EXPECT_TRUE(bitfinex_pair_entries(parsed(R"({"a":[]})")).empty());
}

}  // namespace
}  // namespace dudovevo
