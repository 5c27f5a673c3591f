/*
 * Checks Bitunix order handling in two layers. The call builders are compared with exact requests
 * and need no client. The operations run through a client connected to a fake server: a test
 * queues the reply, awaits the operation, then reads the request the server recorded. Closing also
 * depends on position ids held in the client's caches.
 */
#include "venues/bitunix/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>

#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace bitunix;

// The expected bodies list their members alphabetically, at the top level and whatever order the
// call's arguments have.
TEST(BitunixOrderCalls, BodiesInKeyOrder) {
    // The quantity sent is the second argument, already formatted: "0.0100" goes out, not the
    // order's own "0.01". The order's 10 does not appear in the body.
    expect_call(limit_order_call({"BTCUSDT", "65000.5", "0.01", 10, false}, "0.0100"),
                {"POST", "/api/v1/futures/trade/place_order", "",
                 R"({"effect":"GTC","orderType":"LIMIT","price":"65000.5","qty":"0.0100","side":"SELL",)"
                 R"("symbol":"BTCUSDT"})"});
    expect_call(close_position_call("19867"),
                {"POST", "/api/v1/futures/trade/flash_close_position", "", R"({"positionId":"19867"})"});
    // The leverage goes as a number.
    expect_call(set_leverage_call("BTCUSDT", 10),
                {"POST", "/api/v1/futures/account/change_leverage", "",
                 R"({"leverage":10,"marginCoin":"USDT","symbol":"BTCUSDT"})"});
    expect_call(cancel_order_call("BTCUSDT", "11"),
                {"POST", "/api/v1/futures/trade/cancel_orders", "",
                 R"({"orderList":[{"orderId":"11"}],"symbol":"BTCUSDT"})"});
}

TEST(BitunixOrderCalls, IdAsText) {
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderId":"11"})")), std::optional<std::string>("11"));
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderId":11})")), std::optional<std::string>("11"));
    // An empty text gives no id, the same as a null payload.
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderId":""})")), std::nullopt);
    EXPECT_EQ(limit_order_id(boost::json::parse(R"(null)")), std::nullopt);
}

class BitunixOrdersTest : public OrderArmTest {};

TEST_F(BitunixOrdersTest, EachOperationAgainstTheFake) {
    auto client = connect("bitunix_usdt", Endpoint::BitunixRest);

    // The reply has to be queued before the operation is awaited, since the fake answers from this
    // queue.
    server_.push_response(json_reply(200, R"({"code":0,"msg":"","data":{"orderId":"11","clientId":"x"}})"));
    const auto placed = await(bitunix::place_limit_order(*client, {"BTCUSDT", "65000.5", "0.5", 10, true}));
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(*placed, std::optional<std::string>("11"));
    RecordedRequest r = last_request("sign");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/v1/futures/trade/place_order");
    // No contract entry for the symbol: the coins with 8 decimals.
    EXPECT_EQ(r.body,
              R"({"effect":"GTC","orderType":"LIMIT","price":"65000.5","qty":"0.50000000","side":"BUY",)"
              R"("symbol":"BTCUSDT"})");

    // Closing goes by position id, so the cache must hold one for the symbol first. The 0.5 passed
    // to close_position below does not reach the body.
    client->caches().set_position_ids({{"BTCUSDT", "19867"}});
    server_.push_response(json_reply(200, R"({"code":0,"data":null})"));
    ASSERT_TRUE(await(bitunix::close_position(*client, {"BTCUSDT", "0.5", true})));
    r = last_request("api-key");
    EXPECT_EQ(r.target, "/api/v1/futures/trade/flash_close_position");
    EXPECT_EQ(r.body, R"({"positionId":"19867"})");

    server_.push_response(json_reply(200, R"({"code":0,"data":{}})"));
    ASSERT_TRUE(await(bitunix::set_leverage(*client, "BTCUSDT", 7)));
    EXPECT_EQ(last_request("api-key").body, R"({"leverage":7,"marginCoin":"USDT","symbol":"BTCUSDT"})");

    server_.push_response(json_reply(200, R"({"code":0,"data":{}})"));
    ASSERT_TRUE(await(bitunix::cancel_order(*client, "BTCUSDT", "11")));
    EXPECT_EQ(last_request("api-key").body, R"({"orderList":[{"orderId":"11"}],"symbol":"BTCUSDT"})");

    // HTTP 200 alone is no success: a code other than 0 in the body makes an error, whose text
    // joins code, msg and the HTTP status.
    server_.push_response(json_reply(200, R"({"code":20003,"msg":"bad qty"})"));
    const auto refused = await(bitunix::place_limit_order(*client, {"BTCUSDT", "1", "1", 10, true}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "20003: bad qty (HTTP 200 OK)");
}

TEST_F(BitunixOrdersTest, CloseWaitsForThePositionId) {
    auto client = connect("bitunix_usdt", Endpoint::BitunixRest);
    // No position id was cached and no reply is queued. This refusal and the one for a zero
    // quantity must come from checks ahead of the network, which the count of 0 sent requests at
    // the end confirms.
    const auto r = await(bitunix::close_position(*client, {"BTCUSDT", "0.5", false}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "позиция ещё не загружена, повтори через секунду");
    const auto zero = await(bitunix::place_limit_order(*client, {"BTCUSDT", "1", "0", 10, true}));
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().text, "размер должен быть > 0");
    EXPECT_EQ(sent(), 0u);
}

TEST_F(BitunixOrdersTest, ATextCodeThatIsNoNumberIsARefusal) {
    auto client = connect("bitunix_usdt", Endpoint::BitunixRest);
    // The orderId in data must not turn this reply into a success. The code reaches the error text
    // unchanged.
    server_.push_response(json_reply(200, R"({"code":"abc","msg":"m","data":{"orderId":"1"}})"));
    const auto r = await(bitunix::place_limit_order(*client, {"BTCUSDT", "1", "1", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "abc: m (HTTP 200 OK)");
}

}  // namespace
}  // namespace dudovevo
