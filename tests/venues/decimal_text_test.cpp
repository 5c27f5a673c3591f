/*
 * Checks that trailing zeros, and a point left bare by removing them, are dropped only after a
 * decimal point, so 5.000 becomes 5 while 100 keeps its zeros and empty text stays empty.
 */
#include "venues/decimal_text.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(TrimDecimalTextTest, DropsPaddingAfterThePointOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"0.0100", "0.01"}, {"5.000", "5"},
        {"100", "100"},     {"0.000", "0"},
        {"", ""},           {"0.10000000", "0.1"},
        {"10.", "10"},      {"1000.5", "1000.5"},
        {"10", "10"},       {"0.00000001", "0.00000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(trim_decimal_text(c.in), c.out);
    }
}

}  // namespace
}  // namespace dudovevo
