/*
 * Covers Phemex order calls at two levels. The first tests check the pure builders, which turn an
 * order into a method, path, query and body, and the parsing of the order id. The fixture tests
 * then await the full operations against a fake server: a reply is queued before each call, and
 * the recorded request is read back after it. Requests are compared as exact text, so the order of
 * JSON and query keys matters.
 */
#include "venues/phemex/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>

#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace phemex;

TEST(PhemexOrderCalls, BodiesAndQueries) {
    // The size in the body is the second argument, "0.010", not the order's own "0.01", so
    // rounding to the contract's precision has to happen before this call. The order's leverage of
    // 10 does not appear in the body; it has a call of its own.
    expect_call(limit_order_call({"BTCUSDT", "65000.5", "0.01", 10, true}, "0.010", "cid1"),
                {"POST", "/g-orders", "",
                 R"({"clOrdID":"cid1","ordType":"Limit","orderQtyRq":"0.010","posSide":"Merged",)"
                 R"("priceRp":"65000.5","side":"Buy","symbol":"BTCUSDT","timeInForce":"GoodTillCancel"})"});
    // The flag tells which side is held: true closes with a Sell, false with a Buy. reduceOnly
    // keeps the market order from opening an opposite position if the size exceeds what is held.
    expect_call(close_position_call({"BTCUSDT", "0.0100", true}, "cid2"),
                {"POST", "/g-orders", "",
                 R"({"clOrdID":"cid2","ordType":"Market","orderQtyRq":"0.0100","posSide":"Merged",)"
                 R"("reduceOnly":true,"side":"Sell","symbol":"BTCUSDT","timeInForce":"ImmediateOrCancel"})"});
    EXPECT_NE(close_position_call({"BTCUSDT", "1", false}, "c").body.find(R"("side":"Buy")"),
              std::string::npos);
    expect_call(set_leverage_call("BTCUSDT", 10).value(),
                {"PUT", "/g-positions/leverage", "leverageRr=10&symbol=BTCUSDT", ""});
    expect_call(cancel_order_call("BTCUSDT", "ab-12").value(),
                {"DELETE", "/g-orders/cancel", "orderID=ab-12&posSide=Merged&symbol=BTCUSDT", ""});
}

TEST(PhemexOrderCalls, ValuesOfTheQueryArePlain) {
    // Symbol and id become part of the query. Taken as it is, "1&symbol=X" would add a second
    // symbol parameter, so such a value is refused and not escaped. The message names the first
    // bad value, and for an empty id it ends after the colon and space.
    const struct {
        const char* symbol;
        const char* id;
        const char* error;
    } cases[] = {
        {"BTCUSDT", "1/../2", "недопустимое значение: 1/../2"},
        {"BTCUSDT", "1&symbol=X", "недопустимое значение: 1&symbol=X"},
        {"BTC USDT", "1", "недопустимое значение: BTC USDT"},
        {"BTCUSDT", "", "недопустимое значение: "},
    };
    for (const auto& c : cases) {
        const auto call = cancel_order_call(c.symbol, c.id);
        ASSERT_FALSE(call);
        EXPECT_EQ(call.error().text, c.error);
    }
    const auto leverage = set_leverage_call("BTC/USDT", 5);
    ASSERT_FALSE(leverage);
    EXPECT_EQ(leverage.error().text, "недопустимое значение: BTC/USDT");
}

TEST(PhemexOrderCalls, IdAsText) {
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderID":"ab-12"})")),
              std::optional<std::string>("ab-12"));
    // An empty id counts as no id, so callers never get an empty string to cancel with.
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderID":""})")), std::nullopt);
    EXPECT_EQ(limit_order_id(boost::json::parse(R"(null)")), std::nullopt);
}

class PhemexOrdersTest : public OrderArmTest {};

TEST_F(PhemexOrdersTest, EachOperationAgainstTheFake) {
    auto client = connect("phemex_usdt", Endpoint::PhemexRest);
    // The 3 is the number of decimals for sizes: the order of 0.0125 below goes out as "0.013".
    client->set_contract_spec("BTCUSDT", ContractSpec{1.0, 3});

    server_.push_response(json_reply(200, R"({"code":0,"msg":"","data":{"orderID":"ab-12"}})"));
    const auto placed =
        await(phemex::place_limit_order(*client, {"BTCUSDT", "65000.5", "0.0125", 10, false}));
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(*placed, std::optional<std::string>("ab-12"));
    RecordedRequest r = last_request("x-phemex-request-signature");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/g-orders");
    // Client order ids count up in this fixture, 1 here and 2 for the close below, which is what
    // lets whole bodies be compared. Adding an order before this point shifts them.
    EXPECT_EQ(r.body,
              R"({"clOrdID":"00000000000000000000000000000001","ordType":"Limit","orderQtyRq":"0.013",)"
              R"("posSide":"Merged","priceRp":"65000.5","side":"Sell","symbol":"BTCUSDT",)"
              R"("timeInForce":"GoodTillCancel"})");
    EXPECT_EQ(client->caches().order_symbols().count("BTCUSDT"), 1u);

    server_.push_response(json_reply(200, R"({"code":0,"data":{"orderID":"x"}})"));
    // Unlike the limit order, a close sends the size text unchanged: 0.0125 is not rounded to
    // 0.013.
    ASSERT_TRUE(await(phemex::close_position(*client, {"BTCUSDT", "0.0125", true})));
    r = last_request("x-phemex-access-token");
    EXPECT_EQ(r.target, "/g-orders");
    EXPECT_EQ(r.body,
              R"({"clOrdID":"00000000000000000000000000000002","ordType":"Market","orderQtyRq":"0.0125",)"
              R"("posSide":"Merged","reduceOnly":true,"side":"Sell","symbol":"BTCUSDT",)"
              R"("timeInForce":"ImmediateOrCancel"})");

    // Here `data` is a plain string and for the cancel below an empty object; both succeed,
    // because the code of 0 decides.
    server_.push_response(json_reply(200, R"({"code":0,"data":"OK"})"));
    ASSERT_TRUE(await(phemex::set_leverage(*client, "BTCUSDT", 12)));
    r = last_request("x-phemex-access-token");
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.target, "/g-positions/leverage?leverageRr=12&symbol=BTCUSDT");
    EXPECT_EQ(r.body, "");

    server_.push_response(json_reply(200, R"({"code":0,"data":{}})"));
    ASSERT_TRUE(await(phemex::cancel_order(*client, "BTCUSDT", "ab-12")));
    r = last_request("x-phemex-access-token");
    EXPECT_EQ(r.method, "DELETE");
    EXPECT_EQ(r.target, "/g-orders/cancel?orderID=ab-12&posSide=Merged&symbol=BTCUSDT");

    // A refused order still leaves its symbol among the order symbols.
    server_.push_response(json_reply(200, R"({"code":11001,"msg":"TE_NO_ENOUGH_AVAILABLE_BALANCE"})"));
    const auto refused = await(phemex::place_limit_order(*client, {"ETHUSDT", "3000", "1", 10, true}));
    ASSERT_FALSE(refused);
    // The HTTP status is 200, so the refusal is recognised by the non-zero code alone. The text
    // joins code, message and HTTP status.
    EXPECT_EQ(refused.error().text, "11001: TE_NO_ENOUGH_AVAILABLE_BALANCE (HTTP 200 OK)");
    EXPECT_EQ(client->caches().order_symbols().count("ETHUSDT"), 1u);
}

TEST_F(PhemexOrdersTest, RefusedBeforeSending) {
    // None of these three calls queues a reply, and the final count of 0 shows that each refusal
    // happens before anything reaches the server.
    auto client = connect("phemex_usdt", Endpoint::PhemexRest);
    const auto id = await(phemex::cancel_order(*client, "BTCUSDT", "a/b"));
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().text, "недопустимое значение: a/b");
    const auto zero = await(phemex::close_position(*client, {"BTCUSDT", "0", true}));
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().text, "размер должен быть > 0");
    // This client comes from client_of and not connect, and its contract list has not been loaded,
    // so an order cannot be sized yet.
    auto unloaded = client_of("phemex_usdt", "key", "c2VjcmV0");
    const auto r = await(phemex::place_limit_order(*unloaded, {"BTCUSDT", "1", "1", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "контракты ещё не загружены, повтори через секунду");
    EXPECT_EQ(sent(), 0u);
}

TEST_F(PhemexOrdersTest, ATextCodeThatIsNoNumberIsARefusal) {
    auto client = connect("phemex_usdt", Endpoint::PhemexRest);
    // The reply carries an order id, yet a code that does not parse must not pass for 0; it is
    // reported as it came.
    server_.push_response(json_reply(200, R"({"code":"abc","msg":"m","data":{"orderID":"1"}})"));
    const auto r = await(phemex::place_limit_order(*client, {"BTCUSDT", "1", "1", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "abc: m (HTTP 200 OK)");
}

}  // namespace
}  // namespace dudovevo
