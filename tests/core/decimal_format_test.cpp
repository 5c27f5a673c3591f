#include "core/decimal_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace dudovevo {
namespace {

struct DecimalCase {
    double value;
    std::string expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The largest double written out exactly (computed with Python's int(sys.float_info.max)).
constexpr const char* kMaxDoubleDigits =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817"
    "15404589535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685"
    "08455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124"
    "858368";

TEST(FormatDecimal12, Cases) {
    const DecimalCase cases[] = {
        {0.1, "0.1"},
        {100.0, "100"},
        {0.00000001, "0.00000001"},
        {1e-7, "0.0000001"},
        {10.0, "10"},
        {0.5, "0.5"},
        {2.0, "2"},
        {0.0, "0"},
        {-0.5, "-0.5"},
        {0.000000000001, "0.000000000001"},
        // Below half of the last decimal, and values that round to zero from either side.
        {2.5e-13, "0"},
        {1e-13, "0"},
        {-2.5e-13, "0"},
        {-0.0, "0"},
        // Rounding follows the binary value, not the decimal literal: 5e-13 is stored just below
        // 5e-13, 1.0000000000005 just above and 1.0000000000015 just below.
        {5e-13, "0"},
        {1.0000000000005, "1.000000000001"},
        {1.0000000000015, "1.000000000001"},
        // Large values show the binary error within 12 decimals.
        {65000.1, "65000.099999999999"},
        // 2^-13 = 0.0001220703125 is an exact tie: half to even.
        {0.0001220703125, "0.000122070312"},
        // Never printed as a price.
        {kNaN, "0"},
        {kInf, "0"},
        {-kInf, "0"},
        {std::numeric_limits<double>::max(), kMaxDoubleDigits},
        {-std::numeric_limits<double>::max(), std::string("-") + kMaxDoubleDigits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(format_decimal12(c.value), c.expected);
    }
}

TEST(FormatDecimal12, HugeValuesKeepAllDigits) {
    std::string text = format_decimal12(1e300);
    EXPECT_EQ(text.size(), 301u);
    EXPECT_EQ(text.substr(0, 30), "100000000000000005250476025520");
    EXPECT_EQ(text.find('.'), std::string::npos);
}

TEST(FormatTrimmedDecimal, Cases) {
    const DecimalCase cases[] = {
        {0.25, "0.25"},
        {3.0, "3"},
        {2.0, "2"},
        {2.5, "2.5"},
        {1.5, "1.5"},
        {0.3, "0.3"},
        {-1.5, "-1.5"},
        {100.0, "100"},
        {0.000001, "0.000001"},
        {0.0000004, "0"},
        {-0.0000004, "0"},
        {-0.0, "0"},
        // Binary value decides: 0.0000005 is stored below half, 1.0000005 above, 0.1234565 below.
        {0.0000005, "0"},
        {1.0000005, "1.000001"},
        {0.1234565, "0.123456"},
        // Exact ties go to the even digit.
        {0.0078125, "0.007812"},
        {0.0234375, "0.023438"},
        {kNaN, "0"},
        {kInf, "0"},
        {-kInf, "0"},
        {std::numeric_limits<double>::max(), kMaxDoubleDigits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(format_trimmed_decimal(c.value), c.expected);
    }
}

TEST(ParseDecimal, WholeTextOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0.1", 0.1},          {"+2.5", 2.5},         {"-3", -3.0},          {"1e-7", 1e-7},
        {"", std::nullopt},    {"+-1", std::nullopt}, {" 1", std::nullopt},  {"1 ", std::nullopt},
        {"1,5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_decimal(c.text), c.value);
    }
}

}  // namespace
}  // namespace dudovevo
