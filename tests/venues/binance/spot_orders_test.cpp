/*
 * Pins the spot side of order handling: the requests for placing, selling at market, cancelling
 * and listing, and the reading of the place and open-order replies. Builders either give a
 * SignedCall or refuse a value that does not fit in a query. The readers take parsed JSON, and
 * json_of turns the literals here into it. Open orders become rows that hold the quantity still
 * unfilled.
 */
#include "venues/binance/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "venues/json_of.hpp"
#include "venues/order_arm_fixture.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

TEST(BinanceSpotCalls, CarryTheirParametersInOrder) {
    expect_call(binance::spot_place_call({"BTCUSDT", "65000.5", "0.002", 1, true}),
                {"POST", "/api/v3/order",
                 "symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=65000.5&quantity=0.002", ""});
    expect_call(binance::spot_place_call({"ETHUSDT", "3000", "1", 1, false}),
                {"POST", "/api/v3/order",
                 "symbol=ETHUSDT&side=SELL&type=LIMIT&timeInForce=GTC&price=3000&quantity=1", ""});
    // Unlike the futures close, this query carries no reduceOnly.
    expect_call(binance::spot_market_sell_call("BTCUSDT", "0.0031"),
                {"POST", "/api/v3/order", "symbol=BTCUSDT&side=SELL&type=MARKET&quantity=0.0031", ""});
    expect_call(binance::spot_cancel_call("BTCUSDT", "123"),
                {"DELETE", "/api/v3/order", "symbol=BTCUSDT&orderId=123", ""});
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(binance::spot_open_orders_call(), (SignedCall{"GET", "/api/v3/openOrders", "", ""}));
}

// Values go into the query as they are, so one holding & or = would change its parameters:
// BTCUSDT&side=SELL would bring a second side. A space and an empty value are refused too. The
// error names the value after the Russian for "invalid value", so for an empty one it ends in a
// colon and a space.
TEST(BinanceSpotCalls, RefuseValuesThatWouldAddParameters) {
    expect_refusal(binance::spot_place_call({"BTCUSDT&side=SELL", "1", "1", 1, true}),
                   "недопустимое значение: BTCUSDT&side=SELL");
    expect_refusal(binance::spot_market_sell_call("BTC USDT", "1"), "недопустимое значение: BTC USDT");
    expect_refusal(binance::spot_cancel_call("BTCUSDT", "1&x=2"), "недопустимое значение: 1&x=2");
    expect_refusal(binance::spot_cancel_call("BTCUSDT", ""), "недопустимое значение: ");
}

// An id is kept only beside NEW or PARTIALLY_FILLED. It may be a number or a text here, whereas
// the futures reader takes numbers only. A missing or non-text status reads as empty and brings no
// id, yet it is not an error.
TEST(BinanceSpotPlaceReply, KeepsTheVenueStatusAndARestingId) {
    struct Case {
        const char* reply;
        SpotPlaced want;
    };
    const Case cases[] = {
        {R"({"orderId":123,"status":"NEW"})", {"123", "NEW"}},
        {R"({"orderId":"77","status":"PARTIALLY_FILLED"})", {"77", "PARTIALLY_FILLED"}},
        {R"({"orderId":123,"status":"FILLED"})", {std::nullopt, "FILLED"}},
        {R"({"orderId":123})", {std::nullopt, ""}},
        {R"({"status":"NEW"})", {std::nullopt, "NEW"}},
        {R"({"orderId":123,"status":1})", {std::nullopt, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(binance::read_spot_place_reply(json_of(c.reply)), c.want);
    }
}

TEST(BinanceSpotOpenOrders, ReadsLimitRowsInTheirOrder) {
    const auto reply = json_of(
        R"([{"orderId":11,"symbol":"BTCUSDT","side":"BUY","type":"LIMIT","price":"65000.5","origQty":"0.5",)"
        R"("executedQty":"0.2"},)"
        R"({"orderId":12,"symbol":"BTCUSDT","side":"SELL","type":"LIMIT_MAKER","price":"1","origQty":"1"},)"
        R"({"orderId":"13","symbol":"ETHUSDT","side":"buy","type":"LIMIT","price":3000,"origQty":1,)"
        R"("executedQty":1.5},)"
        R"({"orderId":14,"symbol":"ETHUSDT","side":"BUY","type":"LIMIT","price":"x","origQty":"2"}])");
    // Order 11 leaves 0.5 - 0.2 = 0.3. Order 12 is dropped for its LIMIT_MAKER type. Order 13
    // shows that "buy" in small letters is not read as a buy, that plain numbers are accepted, and
    // that 1 - 1.5 stays -0.5 without clamping. Order 14 reads the price "x" as 0 and its missing
    // executedQty as nothing filled.
    expect_rows(binance::read_spot_open_orders(reply, 7),
                {new_order_row(7, "11", "BTCUSDT", true, 65000.5, 0.3),
                 new_order_row(7, "13", "ETHUSDT", false, 3000, -0.5),
                 new_order_row(7, "14", "ETHUSDT", true, 0, 2)});
    EXPECT_EQ(binance::read_spot_open_orders(reply, 7)->rows[0].qty_text, "0.3");
}

// null counts as an empty list, just like []. An object or a text gives an error instead, so a
// venue error object is never taken for "no open orders".
TEST(BinanceSpotOpenOrders, AShapeItCannotReadIsAnError) {
    expect_rows(binance::read_spot_open_orders(json_of("null"), 1), {});
    expect_rows(binance::read_spot_open_orders(json_of("[]"), 1), {});
    expect_list_error(binance::read_spot_open_orders(json_of(R"({"code":-1})"), 1), "непонятный ответ");
    expect_list_error(binance::read_spot_open_orders(json_of(R"("x")"), 1), "непонятный ответ");
}

}  // namespace
}  // namespace dudovevo
