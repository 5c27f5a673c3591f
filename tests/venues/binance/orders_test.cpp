/*
 * Pins the requests built for futures orders and the reading of the reply to a placed order. The
 * call builders are compared as whole SignedCall values, so method, path and query text must all
 * match. For replies, read_place_reply gives either an outcome, with the venue's status and
 * perhaps an order id, or an error text. The tests cover these two results separately, with
 * malformed JSON as a case of its own.
 */
#include "venues/binance/orders.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

// The query is compared as one text, so moving a parameter fails the test even if the venue would
// accept it. The flag has opposite effects in two builders: true gives side=BUY when placing, but
// side=SELL when closing, because a long position is closed by selling.
TEST(BinanceOrderCalls, CarryTheirParametersInOrder) {
    struct Case {
        SignedCall call;
        SignedCall want;
    };
    const Case cases[] = {
        {binance::place_limit_call("BTCUSDT", true, "65000.5", "0.002"),
         {"POST", "/fapi/v1/order",
          "symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=65000.5&quantity=0.002", ""}},
        {binance::place_limit_call("ETHUSDT", false, "3000", "1"),
         {"POST", "/fapi/v1/order",
          "symbol=ETHUSDT&side=SELL&type=LIMIT&timeInForce=GTC&price=3000&quantity=1", ""}},
        {binance::close_position_call("BTCUSDT", true, "0.03"),
         {"POST", "/fapi/v1/order", "symbol=BTCUSDT&side=SELL&type=MARKET&quantity=0.03&reduceOnly=true",
          ""}},
        {binance::close_position_call("BTCUSDT", false, "0.03"),
         {"POST", "/fapi/v1/order", "symbol=BTCUSDT&side=BUY&type=MARKET&quantity=0.03&reduceOnly=true", ""}},
        {binance::set_leverage_call("BTCUSDT", 10),
         {"POST", "/fapi/v1/leverage", "symbol=BTCUSDT&leverage=10", ""}},
        {binance::cancel_order_call("BTCUSDT", "123"),
         {"DELETE", "/fapi/v1/order", "symbol=BTCUSDT&orderId=123", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want.query);
        EXPECT_EQ(c.call, c.want);
    }
}

// NEW and PARTIALLY_FILLED keep the id, while FILLED drops it, as nothing is left to cancel. The
// id must also be a JSON integer within the signed 64-bit range: 9223372036854775807 comes back
// digit for digit, which a double could not hold, while "123", 1.5 and 18446744073709551615 give
// no id but are no error.
TEST(BinancePlaceReply, KeepsTheIdOfARestingOrderOnly) {
    using Outcome = binance::PlaceOutcome;
    struct Case {
        int http_status;
        const char* body;
        Outcome want;
    };
    const Case cases[] = {
        {200, R"({"orderId":123,"status":"NEW"})", {"123", "NEW"}},
        {200,
         R"({"orderId":9223372036854775807,"status":"PARTIALLY_FILLED"})",
         {"9223372036854775807", "PARTIALLY_FILLED"}},
        {200, R"({"orderId":123,"status":"FILLED"})", {std::nullopt, "FILLED"}},
        {200, R"({"orderId":"123","status":"NEW"})", {std::nullopt, "NEW"}},
        {200, R"({"orderId":1.5,"status":"NEW"})", {std::nullopt, "NEW"}},
        {200, R"({"orderId":18446744073709551615,"status":"NEW"})", {std::nullopt, "NEW"}},
        {200, R"({"status":"NEW"})", {std::nullopt, "NEW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto outcome = binance::read_place_reply(c.http_status, c.body);
        ASSERT_TRUE(outcome) << outcome.error().text;
        EXPECT_EQ(*outcome, c.want);
    }
}

// An HTTP 400 puts the status in front of the raw body, cut to 300 characters, so the body of 1000
// leaves 300. Under HTTP 200 the reply must hold a status that is a text; a missing one, the
// number 7 or an array at the top gives the Russian for "no status in the reply".
TEST(BinancePlaceReply, GivesTheReasonOfAFailure) {
    const std::string long_body(1000, 'x');
    struct Case {
        int http_status;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {400, R"({"code":-1013,"msg":"Filter failure: PRICE_FILTER"})",
         R"(HTTP 400 Bad Request: {"code":-1013,"msg":"Filter failure: PRICE_FILTER"})"},
        {400, long_body, "HTTP 400 Bad Request: " + std::string(300, 'x')},
        {200, R"({"orderId":123})", "нет status в ответе"},
        {200, R"({"orderId":123,"status":7})", "нет status в ответе"},
        {200, "[]", "нет status в ответе"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto outcome = binance::read_place_reply(c.http_status, c.body);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().text, c.text);
    }
}

TEST(BinancePlaceReply, ABodyThatIsNoJsonGivesTheParserText) {
    auto outcome = binance::read_place_reply(200, "<html>busy</html>");
    ASSERT_FALSE(outcome);
    EXPECT_FALSE(outcome.error().text.empty());
    // Only the form of the position is checked, so the column and the rest of the parser's wording
    // may change.
    EXPECT_NE(outcome.error().text.find(" at line 1 column "), std::string::npos) << outcome.error().text;
}

}  // namespace
}  // namespace dudovevo
