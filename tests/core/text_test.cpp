/*
 * Runs two text helpers over tables of input and expected output: one turns an
 * underscore-separated symbol around, the other repairs malformed UTF-8. The UTF-8 rows also drive
 * is_valid_utf8, so the validator and the repairing reader have to agree on what counts as
 * malformed.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

// The part after the first underscore moves to the front and a dash joins the two. Text without an
// underscore comes back unchanged, and an empty half still leaves the dash, as in "_KRW" giving
// "KRW-".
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

TEST(Utf8Lossy, EachBrokenSequenceBecomesOneReplacement) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // This is U+FFFD in UTF-8. In the E0 80 AF row, 80 may not follow E0, so each of the three
    // bytes is replaced by itself.
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"valid Cyrillic kept", "Привет, мир", "Привет, мир"},
        {"valid four-byte kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"empty", "", ""},
        {"lone continuation byte", "a\x80z", "a" + r + "z"},
        {"two continuation bytes: one each", "\x80\xBF", r + r},
        {"truncated at the end", "ok\xD0", "ok" + r},
        // The lead and the continuation byte that fitted make one broken sequence.
        {"truncated before ASCII", "\xE2\x82z", r + "z"},
        {"overlong two-byte slash", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"surrogate U+D800", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"byte that never leads", "\xFFx", r + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_lossy(c.bytes), c.expected);
        // Valid exactly when the lossy reading changes nothing.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
