/*
 * Covers the small text helpers around Vornex requests: recognising an authentication failure in
 * an error text, masking secrets before a text is shown, cutting text by characters, and making
 * client order ids that don't repeat.
 */
#include "sessions/vornex_requests.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace dudovevo {
namespace {

TEST(VornexAuthFailureTest, KnowsTheCodeOnlyAsAWholeNumber) {
    struct Case {
        const char* text;
        bool failure;
    };
    // A digit next to the code, or a decimal point joined to digits, makes it part of another
    // number. The full stop in "code 30000." has no digit after it, so that one still matches.
    const Case cases[] = {
        {"HTTP 401 Unauthorized: {\"code\":30000}", true},
        {"30000", true},
        {"code 30000.", true},
        {"HTTP 500 Internal Server Error: Authentication Failed", true},
        {"AUTHENTICATION FAILED", true},
        {"HTTP 500 Internal Server Error: {\"price\":\"30000.5\"}", false},
        {"HTTP 500 Internal Server Error: 130000", false},
        {"300001", false},
        {"0.30000", false},
        {"connection refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_vornex_auth_failure(c.text), c.failure);
    }
}

TEST(VornexMaskTest, CutsQueriesAndHidesTheSessionValues) {
    const VornexSession session{.c_token = "TOKEN1", .d = "DEV9", .user_id = "U", .account_id = "A"};
    // The query is cut from the question mark up to the next space, so " failed" survives.
    EXPECT_EQ(mask_vornex_text(session, "GET http://h/capi/x?r=1&c_token=TOKEN1&Platform= failed"),
              "GET http://h/capi/x failed");
    EXPECT_EQ(mask_vornex_text(session, "bad token TOKEN1 from DEV9"), "bad token *** from ***");
    // Empty session values must not be searched for, as an empty string matches at every position.
    EXPECT_EQ(mask_vornex_text(VornexSession{}, "plain"), "plain");
}

TEST(VornexTextTest, FirstCharsNeverSplitsACharacter) {
    EXPECT_EQ(first_chars("Привет", 3), "При");
    EXPECT_EQ(first_chars("ab", 5), "ab");
    EXPECT_EQ(first_chars("aЖb", 2), "aЖ");
}

TEST(VornexClientOrderIdTest, TwoIdsInOneMillisecondDiffer) {
    // Holds the last id given out. The result is the larger of the clock and last + 1, so a clock
    // stepping back to 999 after 1001 still gives 1002.
    std::uint64_t last = 0;
    EXPECT_EQ(next_client_order_ms(1000, last), 1000u);
    EXPECT_EQ(next_client_order_ms(1000, last), 1001u);
    EXPECT_EQ(next_client_order_ms(999, last), 1002u);
    EXPECT_EQ(next_client_order_ms(5000, last), 5000u);
    EXPECT_NE(vornex_client_order_id(), vornex_client_order_id());
}

}  // namespace
}  // namespace dudovevo
