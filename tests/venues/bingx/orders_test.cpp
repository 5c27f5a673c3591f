/*
 * Covers BingX swap orders at two levels. The call builders are checked alone: they turn arguments
 * into a SignedCall of method, path, query and body, or into an error when a value can't go into a
 * query. The dispatch functions are then run through a VenueClient against a loopback server,
 * which shows the request that goes out and how the reply becomes an id, an ok or an error.
 * Timestamp and signature are not part of what the builders return; they join the query on
 * sending.
 */
#include "venues/bingx/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>
#include <vector>

#include "venues/dispatch/cancel_order.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/dispatch/set_leverage.hpp"
#include "venues/loopback_order_arms.hpp"

namespace dudovevo {
namespace {

TEST(BingxOrderCalls, QueriesAsTheirTemplates) {
    struct Case {
        const char* name;
        Result<SignedCall> call;
        SignedCall expected;
    };
    // The quantity in the query is the second argument, not the order's own text: the first row
    // holds "0.01" in the order but sends 0.0100. The order's leverage is left out of the query,
    // since it has a call of its own.
    const Case cases[] = {
        {"buy",
         bingx::place_limit_call({"BTC-USDT", "64000.5", "0.01", 10, true}, "0.0100"),
         {"POST", "/openApi/swap/v2/trade/order",
          "symbol=BTC-USDT&side=BUY&positionSide=BOTH&type=LIMIT&price=64000.5&quantity=0.0100&timeInForce="
          "GTC",
          ""}},
        {"sell",
         bingx::place_limit_call({"ETH-USDT", "3000", "1", 3, false}, "1.00"),
         {"POST", "/openApi/swap/v2/trade/order",
          "symbol=ETH-USDT&side=SELL&positionSide=BOTH&type=LIMIT&price=3000&quantity=1.00&timeInForce=GTC",
          ""}},
        {"close",
         bingx::close_position_call("BTC-USDT"),
         {"POST", "/openApi/swap/v2/trade/closeAllPositions", "symbol=BTC-USDT", ""}},
        {"leverage",
         bingx::set_leverage_call("BTC-USDT", 10),
         {"POST", "/openApi/swap/v2/trade/leverage", "symbol=BTC-USDT&side=BOTH&leverage=10", ""}},
        {"cancel",
         bingx::cancel_order_call("BTC-USDT", "1735950529123455"),
         {"DELETE", "/openApi/swap/v2/trade/order", "symbol=BTC-USDT&orderId=1735950529123455", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result must hold a call before it is dereferenced, hence the assertion that stops
        // the test rather than an expectation.
        ASSERT_TRUE(c.call);
        EXPECT_EQ(*c.call, c.expected);
    }
}

TEST(BingxOrderCalls, QueryValuesMustBePlain) {
    struct Case {
        const char* name;
        Result<SignedCall> call;
        std::string error;
    };
    // Values are placed in the query without escaping, so a character with a meaning there has to
    // be refused: "BTC-USDT&x=1" would otherwise add a parameter x. Symbols and order ids follow
    // the same rule, and the error repeats the refused value.
    const Case cases[] = {
        {"place", bingx::place_limit_call({"BTC-USDT&x=1", "1", "1", 1, true}, "1"),
         "недопустимое значение: BTC-USDT&x=1"},
        {"close", bingx::close_position_call("BTC/USDT"), "недопустимое значение: BTC/USDT"},
        {"leverage", bingx::set_leverage_call("", 10), "недопустимое значение: "},
        {"cancel id", bingx::cancel_order_call("BTC-USDT", "1/2"), "недопустимое значение: 1/2"},
        {"cancel symbol", bingx::cancel_order_call("BTC USDT", "1"), "недопустимое значение: BTC USDT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.call);
        EXPECT_EQ(c.call.error().text, c.error);
    }
}

TEST(BingxOrderCalls, IdFromTheOrderMember) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    // The id is accepted as a number or a string and comes back as the same digits. An orderId at
    // the top level is not found, because the reader looks inside "order" only.
    const Case cases[] = {
        {R"({"order":{"orderId":1735950529123455}})", "1735950529123455"},
        {R"({"order":{"orderId":"1735950529123455"}})", "1735950529123455"},
        {R"({"order":{"orderId":""}})", std::nullopt},
        {R"({"orderId":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(bingx::read_place_reply(boost::json::parse(c.payload)), c.id);
    }
}

// The data argument is pasted in as raw JSON text, so a caller must pass a complete JSON value.
FakeResponse bingx_reply(const std::string& data) {
    return json_reply(200, R"({"code":0,"msg":"","data":)" + data + "}");
}

TEST_F(LoopbackOrderArmTest, BingxArmsSendTheirRequestsAndReadTheReply) {
    // The order is captured by value because the returned callable runs later, inside run_rows,
    // when the argument it was made from is gone.
    auto place = [this](LimitOrder order) {
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    const LimitOrder buy{"BTC-USDT", "64000.5", "0.01", 10, true};
    // The text stops at "timestamp=" because the time and the signature after it are added on
    // sending. The quantity is the order's "0.01" written with the four decimals of the contract
    // spec set below.
    const std::string place_target =
        "/openApi/swap/v2/trade/order?symbol=BTC-USDT&side=BUY&positionSide=BOTH&type=LIMIT&price=64000.5&"
        "quantity=0.0100&timeInForce=GTC&timestamp=";
    // Placing needs the contract spec first, as the decimals of the quantity come from it; the row
    // without loaded contracts ends in an error and sends nothing.
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("BTC-USDT", {1.0, 4}); };
    // Each row gives the action, the replies queued on the server, the requests expected there and
    // the outcome as text. An empty request list means the action must fail before anything is
    // sent. The refused row shows that HTTP 200 alone is not success: the non-zero code 101204
    // makes it an error, whose text joins code, message and HTTP status.
    run_rows(
        "bingx_swap", Endpoint::BingxRest, {{"X-BX-APIKEY"}, {"timestamp", "signature"}},
        {
            {"place takes the orderId",
             place(buy),
             {bingx_reply(R"({"order":{"orderId":1735950529123455,"symbol":"BTC-USDT"}})")},
             {{"POST", place_target, "", true}},
             "id 1735950529123455",
             true,
             with_spec},
            {"place refused",
             place(buy),
             {json_reply(200, R"({"code":101204,"msg":"Insufficient margin"})")},
             {{"POST", place_target, "", true}},
             "error: 101204: Insufficient margin (HTTP 200 OK)",
             true,
             with_spec},
            {"a slash in the symbol sends nothing",
             place({"BTC/USDT", "64000.5", "0.01", 10, true}),
             {},
             {},
             "error: недопустимое значение: BTC/USDT"},
            {"quantity 0 sends nothing",
             place({"BTC-USDT", "64000.5", "0", 10, true}),
             {},
             {},
             "error: размер должен быть > 0"},
            {"contracts not loaded yet",
             place(buy),
             {},
             {},
             "error: контракты ещё не загружены, повтори через секунду",
             false},
            {"close",
             [this](VenueClient& c) {
                 // The size and side given here don't reach the request: the endpoint closes by
                 // symbol alone, so passing a smaller size would not make this a partial close.
                 return run(close_position(c, {"BTC-USDT", "0.01", true}));
             },
             {bingx_reply(R"({"success":[1],"failed":null})")},
             {{"POST", "/openApi/swap/v2/trade/closeAllPositions?symbol=BTC-USDT&timestamp=", "", true}},
             "ok"},
            {"leverage",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC-USDT", 20)); },
             {bingx_reply(R"({"leverage":20,"symbol":"BTC-USDT"})")},
             {{"POST", "/openApi/swap/v2/trade/leverage?symbol=BTC-USDT&side=BOTH&leverage=20&timestamp=", "",
               true}},
             "ok"},
            {"cancel",
             [this](VenueClient& c) { return run(cancel_order(c, "BTC-USDT", "1735950529123455")); },
             {bingx_reply(R"({"order":{"orderId":1735950529123455,"status":"CANCELLED"}})")},
             {{"DELETE",
               "/openApi/swap/v2/trade/order?symbol=BTC-USDT&orderId=1735950529123455&timestamp=", "", true}},
             "ok"},
            {"cancel with a parameter in the id sends nothing",
             [this](VenueClient& c) { return run(cancel_order(c, "BTC-USDT", "1&symbol=ETH-USDT")); },
             {},
             {},
             "error: недопустимое значение: 1&symbol=ETH-USDT"},
        });
}

}  // namespace
}  // namespace dudovevo
