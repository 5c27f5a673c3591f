/*
 * Checks the builders of Bybit linear order requests and the readers of their replies, without any
 * network. Builders are compared with a whole expected SignedCall, so method, path, query and the
 * exact body text all count. Readers get an HTTP status and a raw body and give either a value or
 * an error whose text is compared word for word.
 */
#include "venues/bybit/orders.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

TEST(BybitOrderCalls, PostSortedCompactBodies) {
    struct Case {
        SignedCall call;
        SignedCall want;
    };
    // The flag means opposite things for the two kinds of order. Placing with true writes Buy,
    // while closing with true writes Sell, because a long is closed by selling; the close also
    // carries reduceOnly. The leverage 5 goes in as a number and comes out as the text "5", once
    // for each side.
    const Case cases[] = {
        {bybit::place_limit_call("BTCUSDT", true, "65000.5", "0.002"),
         {"POST", "/v5/order/create", "",
          R"({"category":"linear","orderType":"Limit","positionIdx":0,"price":"65000.5","qty":"0.002",)"
          R"("side":"Buy","symbol":"BTCUSDT","timeInForce":"GTC"})"}},
        {bybit::place_limit_call("ETHUSDT", false, "3000", "1"),
         {"POST", "/v5/order/create", "",
          R"({"category":"linear","orderType":"Limit","positionIdx":0,"price":"3000","qty":"1",)"
          R"("side":"Sell","symbol":"ETHUSDT","timeInForce":"GTC"})"}},
        {bybit::close_position_call("BTCUSDT", true, "0.03"),
         {"POST", "/v5/order/create", "",
          R"({"category":"linear","orderType":"Market","positionIdx":0,"qty":"0.03","reduceOnly":true,)"
          R"("side":"Sell","symbol":"BTCUSDT"})"}},
        {bybit::close_position_call("BTCUSDT", false, "0.03"),
         {"POST", "/v5/order/create", "",
          R"({"category":"linear","orderType":"Market","positionIdx":0,"qty":"0.03","reduceOnly":true,)"
          R"("side":"Buy","symbol":"BTCUSDT"})"}},
        {bybit::set_leverage_call("BTCUSDT", 5),
         {"POST", "/v5/position/set-leverage", "",
          R"({"buyLeverage":"5","category":"linear","sellLeverage":"5","symbol":"BTCUSDT"})"}},
        {bybit::cancel_order_call("BTCUSDT", "1a2b-3c"),
         {"POST", "/v5/order/cancel", "", R"({"category":"linear","orderId":"1a2b-3c","symbol":"BTCUSDT"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want.body);
        EXPECT_EQ(c.call, c.want);
    }
}

TEST(BybitPlaceReply, TakesTheTextId) {
    using Outcome = bybit::PlaceOutcome;
    struct Case {
        const char* body;
        Outcome want;
    };
    // Only a text id is taken: the number 123 gives nullopt, as does a reply with no result at
    // all. Both still count as placed, with status NEW, since retCode is 0.
    const Case cases[] = {
        {R"({"retCode":0,"retMsg":"OK","result":{"orderId":"1a2b-3c","orderLinkId":""}})",
         {"1a2b-3c", "NEW"}},
        {R"({"retCode":0,"retMsg":"OK","result":{"orderId":123}})", {std::nullopt, "NEW"}},
        {R"({"retCode":0,"retMsg":"OK"})", {std::nullopt, "NEW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto outcome = bybit::read_place_reply(200, c.body);
        // The streamed part runs only when the assertion fails, so error() isn't called on a good
        // outcome.
        ASSERT_TRUE(outcome) << outcome.error().text;
        EXPECT_EQ(*outcome, c.want);
    }
}

TEST(BybitPlaceReply, GivesTheReasonOfAFailure) {
    struct Case {
        int http_status;
        const char* body;
        const char* text;
    };
    // A readable retCode decides the text whatever the HTTP status, so 200 and 400 give the same
    // "10001: params error". A body that isn't JSON falls back to the status line followed by the
    // body itself.
    const Case cases[] = {
        {200, R"({"retCode":10001,"retMsg":"params error"})", "10001: params error"},
        {400, R"({"retCode":10001,"retMsg":"params error"})", "10001: params error"},
        {502, "<html>Bad Gateway</html>", "HTTP 502 Bad Gateway: <html>Bad Gateway</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto outcome = bybit::read_place_reply(c.http_status, c.body);
        // Has to be an ASSERT, as the next line reads error(), which a successful outcome doesn't
        // have.
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().text, c.text);
    }
}

TEST(BybitLeverageReply, AValueAlreadySetIsNoFailure) {
    struct Case {
        const char* body;
        const char* error;  // nullptr: accepted
    };
    // Code 110043 is taken as success although it isn't 0: the leverage already has the wanted
    // value, so nothing is left to do. Other codes, such as 10001, stay errors.
    const Case cases[] = {
        {R"({"retCode":0,"retMsg":"OK","result":{}})", nullptr},
        {R"({"retCode":110043,"retMsg":"leverage not modified"})", nullptr},
        {R"({"retCode":10001,"retMsg":"params error"})", "10001: params error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto outcome = bybit::read_leverage_reply(200, c.body);
        if (c.error == nullptr) {
            EXPECT_TRUE(outcome) << outcome.error().text;
        } else {
            ASSERT_FALSE(outcome);
            EXPECT_EQ(outcome.error().text, c.error);
        }
    }
}

}  // namespace
}  // namespace dudovevo
