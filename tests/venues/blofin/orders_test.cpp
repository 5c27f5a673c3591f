/*
 * Checks Blofin order handling, first the request builders and the id reader on their own, then
 * whole operations against a fake server. In the second part a reply is queued, the operation
 * awaited and the recorded request compared. Placing an order turns a coin quantity into
 * contracts, so it needs the contract data held by the client.
 */
#include "venues/blofin/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>

#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace blofin;

TEST(BlofinOrderCalls, BodiesInKeyOrder) {
    const LimitOrder buy{"BTC-USDT", "65000.5", "0.01", 10, true};
    // The size is taken from the second argument as it stands, "0.010" here, and not from the
    // order's "0.01".
    expect_call(limit_order_call(buy, "0.010"),
                {"POST", "/api/v1/trade/order", "",
                 R"({"instId":"BTC-USDT","marginMode":"cross","orderType":"limit","positionSide":"net",)"
                 R"("price":"65000.5","side":"buy","size":"0.010"})"});
    const LimitOrder sell{"ETH-USDT", "3000", "2", 5, false};
    EXPECT_NE(limit_order_call(sell, "2").body.find(R"("side":"sell")"), std::string::npos);
    expect_call(close_position_call("BTC-USDT"),
                {"POST", "/api/v1/trade/close-position", "",
                 R"({"instId":"BTC-USDT","marginMode":"cross","positionSide":"net"})"});
    // The leverage goes as text.
    expect_call(set_leverage_call("BTC-USDT", 10),
                {"POST", "/api/v1/account/set-leverage", "",
                 R"({"instId":"BTC-USDT","leverage":"10","marginMode":"cross"})"});
    expect_call(cancel_order_call("123"), {"POST", "/api/v1/trade/cancel-order", "", R"({"orderId":"123"})"});
}

TEST(BlofinOrderCalls, IdOfTheFirstElementWhenAString) {
    // Only a string counts as an id: a number gives none, while an empty string passes through as
    // an empty id. A bare object is not searched, because the id is looked for inside an array.
    const struct {
        const char* payload;
        std::optional<std::string> id;
    } cases[] = {
        {R"([{"orderId":"28150801"}])", "28150801"},
        {R"([{"orderId":28150801}])", std::nullopt},
        {R"([{"orderId":""}])", ""},
        {R"([])", std::nullopt},
        {R"({"orderId":"1"})", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(limit_order_id(boost::json::parse(c.payload)), c.id);
    }
}

class BlofinOrdersTest : public OrderArmTest {};

TEST_F(BlofinOrdersTest, EachOperationAgainstTheFake) {
    auto client = connect("blofin_usdt", Endpoint::BlofinRest);
    // One contract is 0.001 coins, so the order for 0.015 below must go out with size 15. The spec
    // has to be in place before the order is placed.
    client->set_contract_spec("BTC-USDT", ContractSpec{0.001, 0});

    server_.push_response(json_reply(200, R"({"code":"0","msg":"","data":[{"orderId":"42","code":"0"}]})"));
    const auto placed = await(blofin::place_limit_order(*client, {"BTC-USDT", "65000.5", "0.015", 10, true}));
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(*placed, std::optional<std::string>("42"));
    RecordedRequest r = last_request("ACCESS-SIGN");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/v1/trade/order");
    EXPECT_EQ(r.body, R"({"instId":"BTC-USDT","marginMode":"cross","orderType":"limit","positionSide":"net",)"
                      R"("price":"65000.5","side":"buy","size":"15"})");

    server_.push_response(json_reply(200, R"({"code":"0","data":[]})"));
    // An empty data array is enough here, unlike for a placed order, whose id is read from it. The
    // body built for closing has no size, so the 0.015 is not sent.
    ASSERT_TRUE(await(blofin::close_position(*client, {"BTC-USDT", "0.015", true})));
    EXPECT_EQ(last_request("ACCESS-KEY").target, "/api/v1/trade/close-position");

    server_.push_response(json_reply(200, R"({"code":"0","data":{}})"));
    ASSERT_TRUE(await(blofin::set_leverage(*client, "BTC-USDT", 20)));
    EXPECT_EQ(last_request("ACCESS-KEY").body,
              R"({"instId":"BTC-USDT","leverage":"20","marginMode":"cross"})");

    server_.push_response(json_reply(200, R"({"code":"0","data":[{"orderId":"42","code":"0"}]})"));
    // The symbol is an argument but stays out of the body; the order id alone names the order.
    ASSERT_TRUE(await(blofin::cancel_order(*client, "BTC-USDT", "42")));
    r = last_request("ACCESS-KEY");
    EXPECT_EQ(r.target, "/api/v1/trade/cancel-order");
    EXPECT_EQ(r.body, R"({"orderId":"42"})");

    // The venue's refusal comes back as its text.
    server_.push_response(
        json_reply(200, R"({"code":"0","data":[{"orderId":"","code":"102015","msg":"no"}]})"));
    // The outer code is "0"; the refusal sits in the element's own code, 102015. A check of the
    // top level alone would report a placed order with an empty id.
    const auto refused = await(blofin::place_limit_order(*client, {"BTC-USDT", "1", "0.015", 10, false}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "102015: no (HTTP 200 OK)");
}

TEST_F(BlofinOrdersTest, RefusedBeforeSending) {
    auto client = connect("blofin_usdt", Endpoint::BlofinRest);
    // Text that is no number and empty text get the same refusal as a plain zero.
    for (const char* quantity : {"0", "abc", ""}) {
        const auto r = await(blofin::place_limit_order(*client, {"BTC-USDT", "1", quantity, 10, true}));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, "размер должен быть > 0");
    }
    // This client, unlike the one from connect, has no contracts loaded. The quantity is valid
    // this time, so the missing contracts are the only reason left to refuse: without them the
    // coin amount cannot be turned into a contract count.
    auto unloaded = client_of("blofin_usdt", "key", "secret");
    const auto r = await(blofin::place_limit_order(*unloaded, {"BTC-USDT", "1", "1", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "контракты ещё не загружены, повтори через секунду");
    // None of the four attempts may have reached the server.
    EXPECT_EQ(sent(), 0u);
}

}  // namespace
}  // namespace dudovevo
