/*
 * Checks that code and message are joined as "code: message" only when the condition passed in is
 * true, that a text code works like a number, and that absent parts stay empty.
 */
#include "venues/cdc/answers.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace dudovevo {
namespace {

TEST(CodeMessageErrorText, CodeAndMessageWhenTheConditionHolds) {
    const auto answer = boost::json::parse(R"({"id":1,"code":10002,"message":"UNAUTHORIZED"})");
    EXPECT_EQ(cdc::code_message_error_text(true, answer), "10002: UNAUTHORIZED");
    EXPECT_EQ(cdc::code_message_error_text(false, answer), std::nullopt);
    EXPECT_EQ(cdc::code_message_error_text(true, boost::json::parse(R"({"code":"40101"})")), "40101: ");
    EXPECT_EQ(cdc::code_message_error_text(true, boost::json::parse("[]")), ": ");
}

}  // namespace
}  // namespace dudovevo
