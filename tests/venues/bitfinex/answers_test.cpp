/*
 * Checks two readers of Bitfinex answers: one decides by array position whether a reply is an
 * error, the other takes the refusal text from an auth event. Neither needs a connection; both
 * work on parsed JSON.
 */
#include "venues/bitfinex/answers.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace dudovevo {
namespace {

TEST(BitfinexReplyError, StatusAtSixFailsWithTheTextAtSeven) {
    struct Case {
        const char* answer;
        const char* error;  // nullptr: passed through unchanged
    };
    // Positions count from 0, so the status needs at least 7 elements. It must equal "ERROR" or
    // "FAILURE" in upper case, and a text that isn't a string is written out as JSON, 42 becoming
    // "42".
    const Case cases[] = {
        {R"([1,"on-req",null,null,[],null,"ERROR","Invalid price"])", "Invalid price"},
        {R"([1,"on-req",null,null,[],null,"FAILURE","no funds",9])", "no funds"},
        {R"([1,"on-req",null,null,[],null,"ERROR"])", ""},  // exactly 7 elements
        {R"([1,"on-req",null,null,[],null,"ERROR",42])", "42"},
        {R"([1,"on-req",null,null,[],null,"SUCCESS","Submitted"])", nullptr},
        {R"([1,"on-req",null,null,[],null,"error","x"])", nullptr},
        {R"([1,"on-req",null,null,[],"ERROR"])", nullptr},  // 6 elements
        {R"({"status":"ERROR"})", nullptr},
        {R"("ERROR")", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto answer = boost::json::parse(c.answer);
        const auto result = bitfinex::bitfinex_reply_error(answer);
        if (c.error != nullptr) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().text, c.error);
        } else {
            ASSERT_TRUE(result);
            // A passing answer comes back whole, not cut down to its payload.
            EXPECT_EQ(*result, answer);
        }
    }
}

TEST(AuthFailureText, MsgOnlyWhenTheConditionHolds) {
    const auto refused = boost::json::parse(R"({"event":"auth","status":"FAILED","msg":"apikey: invalid"})");
    // The flag decides alone whether there is a failure. Once it is true, a missing msg gives an
    // empty text rather than no value, so the failure isn't lost.
    EXPECT_EQ(bitfinex::auth_failure_text(true, refused), "apikey: invalid");
    EXPECT_EQ(bitfinex::auth_failure_text(false, refused), std::nullopt);
    EXPECT_EQ(bitfinex::auth_failure_text(true, boost::json::parse(R"({"event":"auth"})")), "");
}

}  // namespace
}  // namespace dudovevo
