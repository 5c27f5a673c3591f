#include "core/text.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(UnderscoreToDash, Cases) {
    struct Case {
        const char* symbol;
        const char* expected;
    };
    const Case cases[] = {
        {"BTC_KRW", "KRW-BTC"},
        {"ETH_USDT", "USDT-ETH"},
        {"BTCUSDT", "BTCUSDT"},
        {"KRW-BTC", "KRW-BTC"},
        {"", ""},
        // Only the first "_" splits.
        {"A_B_C", "B_C-A"},
        {"_KRW", "KRW-"},
        {"BTC_", "-BTC"},
        {"_", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(underscore_to_dash(c.symbol), c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
