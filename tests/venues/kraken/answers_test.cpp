/*
 * Checks that the status inside sendStatus decides whether a Kraken futures order counts as
 * accepted, and which id or error text comes back.
 */
#include "venues/kraken/answers.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <string>

namespace dudovevo {
namespace {

TEST(CheckKrakenFuturesReply, StatusDecides) {
    struct Case {
        const char* answer;
        bool ok;
        const char* id_or_error;  // nullptr: success without an id
    };
    // An id is returned for placed and partiallyFilled, as text even when it arrives as the number
    // 17. filled is accepted too, but its id is not passed on. A status that is missing or not
    // text leaves the reason after the colon empty.
    const Case cases[] = {
        {R"({"sendStatus":{"status":"placed","order_id":"abc-1"}})", true, "abc-1"},
        {R"({"sendStatus":{"status":"partiallyFilled","order_id":"abc-2"}})", true, "abc-2"},
        {R"({"sendStatus":{"status":"placed","order_id":""}})", true, nullptr},
        {R"({"sendStatus":{"status":"placed"}})", true, nullptr},
        {R"({"sendStatus":{"status":"placed","order_id":17}})", true, "17"},
        {R"({"sendStatus":{"status":"filled","order_id":"abc-3"}})", true, nullptr},
        {R"({"sendStatus":{"status":"insufficientAvailableFunds"}})", false,
         "ордер отклонён: insufficientAvailableFunds"},
        {R"({"sendStatus":{"status":7}})", false, "ордер отклонён: "},
        {R"({"sendStatus":"placed"})", false, "ордер отклонён: "},
        {R"({"result":"success"})", false, "ордер отклонён: "},
        {R"([])", false, "ордер отклонён: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto result = kraken::check_kraken_futures_reply(boost::json::parse(c.answer));
        ASSERT_EQ(result.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(result.error().text, c.id_or_error);
        } else if (c.id_or_error == nullptr) {
            EXPECT_FALSE(*result);
        } else {
            // Two layers: the outer result says the order was accepted, the inner optional whether
            // an id came.
            ASSERT_TRUE(*result);
            EXPECT_EQ(**result, c.id_or_error);
        }
    }
}

}  // namespace
}  // namespace dudovevo
