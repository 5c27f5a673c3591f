/*
 * Tests WhiteBIT futures orders in two layers. The builders are pure functions, compared by
 * method, path and body text. The operations then go through a client to a fake server: a test
 * queues the reply first, awaits the operation, and reads back the recorded request, which by then
 * also holds the fields the signer adds. Input that cannot form a valid order must fail before
 * anything is sent.
 */
#include "venues/whitebit/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>

#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace whitebit;

TEST(WhitebitOrderCalls, BodiesInKeyOrder) {
    // The amount comes from the second argument, while market, price and side come from the order.
    // The order's 10 does not appear in the body.
    expect_call(limit_order_call({"BTC_PERP", "65000.5", "0.01", 10, true}, "0.01"),
                {"POST", "/api/v4/order/collateral/limit", "",
                 R"({"amount":"0.01","market":"BTC_PERP","price":"65000.5","side":"buy"})"});
    // The close sends the quantity text as it is.
    expect_call(close_position_call({"BTC_PERP", "0.0100", true}),
                {"POST", "/api/v4/order/collateral/market", "",
                 R"({"amount":"0.0100","market":"BTC_PERP","side":"sell"})"});
    // The flag tells which side is held: true is a long, closed by a sell; false is a short,
    // closed by a buy.
    EXPECT_NE(close_position_call({"BTC_PERP", "1", false}).body.find(R"("side":"buy")"), std::string::npos);
    expect_call(set_leverage_call(10),
                {"POST", "/api/v4/collateral-account/leverage", "", R"({"leverage":10})"});
    // The id is written as a JSON number without quotes. This one is above 2147483647, so a signed
    // 32-bit type could not hold it.
    expect_call(cancel_order_call("BTC_PERP", 4180284841ULL),
                {"POST", "/api/v4/order/cancel", "", R"({"market":"BTC_PERP","orderId":4180284841})"});
}

// The id is handed on as text whether the venue sends a number or a text; a reply without one
// gives nullopt, not an empty text.
TEST(WhitebitOrderCalls, IdAsText) {
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderId":4180284841})")),
              std::optional<std::string>("4180284841"));
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({"orderId":"7"})")), std::optional<std::string>("7"));
    EXPECT_EQ(limit_order_id(boost::json::parse(R"({})")), std::nullopt);
}

class WhitebitOrdersTest : public OrderArmTest {};

TEST_F(WhitebitOrdersTest, EachOperationAgainstTheFake) {
    auto client = connect("whitebit_usdt", Endpoint::WhitebitRest);

    // The reply has to be queued before the operation is awaited, since the fake answers from this
    // queue.
    server_.push_response(json_reply(200, R"({"orderId":4180284841,"market":"BTC_PERP"})"));
    // Placing reformats the quantity: "0.01" goes out as "0.01000000", unlike the close below,
    // which sends "0.01" untouched.
    const auto placed =
        await(whitebit::place_limit_order(*client, {"BTC_PERP", "65000.5", "0.01", 10, false}));
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(*placed, std::optional<std::string>("4180284841"));
    RecordedRequest r = last_request("X-TXC-SIGNATURE");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/v4/order/collateral/limit");
    // The signer adds the path and the nonce to the body.
    EXPECT_EQ(r.body, R"({"amount":"0.01000000","market":"BTC_PERP","nonce":1700000000000,"price":"65000.5",)"
                      R"("request":"/api/v4/order/collateral/limit","side":"sell"})");

    server_.push_response(json_reply(200, R"({"orderId":1})"));
    ASSERT_TRUE(await(whitebit::close_position(*client, {"BTC_PERP", "0.01", false})));
    EXPECT_EQ(last_request("X-TXC-APIKEY").body,
              R"({"amount":"0.01","market":"BTC_PERP","nonce":1700000000000,)"
              R"("request":"/api/v4/order/collateral/market","side":"buy"})");

    server_.push_response(json_reply(200, R"({"leverage":5})"));
    // The symbol does not reach the body: the request goes to the collateral account and carries
    // just the leverage.
    ASSERT_TRUE(await(whitebit::set_leverage(*client, "ETH_PERP", 5)));
    EXPECT_EQ(last_request("X-TXC-APIKEY").body,
              R"({"leverage":5,"nonce":1700000000000,"request":"/api/v4/collateral-account/leverage"})");

    server_.push_response(json_reply(200, R"({"orderId":4180284841})"));
    // The caller holds the id as text; it is converted to a number on its way into the body.
    ASSERT_TRUE(await(whitebit::cancel_order(*client, "BTC_PERP", "4180284841")));
    EXPECT_EQ(
        last_request("X-TXC-APIKEY").body,
        R"({"market":"BTC_PERP","nonce":1700000000000,"orderId":4180284841,"request":"/api/v4/order/cancel"})");

    // The error text is built from the venue's code and message, followed by the HTTP status.
    server_.push_response(json_reply(400, R"({"code":32,"message":"Validation failed"})"));
    const auto refused = await(whitebit::cancel_order(*client, "BTC_PERP", "1"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "32: Validation failed (HTTP 400 Bad Request)");
}

TEST_F(WhitebitOrdersTest, RefusedBeforeSending) {
    auto client = connect("whitebit_usdt", Endpoint::WhitebitRest);
    // An id must read as an unsigned number, so letters, an empty text and a minus sign are all
    // refused, with the id repeated in the error.
    const struct {
        const char* id;
        const char* error;
    } ids[] = {
        {"abc", "неверный id ордера: abc"}, {"", "неверный id ордера: "}, {"-1", "неверный id ордера: -1"}};
    for (const auto& c : ids) {
        const auto r = await(whitebit::cancel_order(*client, "BTC_PERP", c.id));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, c.error);
    }
    const auto zero = await(whitebit::close_position(*client, {"BTC_PERP", "0", true}));
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().text, "размер должен быть > 0");
    // No reply was queued in this test, and the count of 0 proves that each refusal came before
    // the network.
    EXPECT_EQ(sent(), 0u);
}

TEST_F(WhitebitOrdersTest, ATextCodeThatIsNoNumberIsARefusal) {
    auto client = connect("whitebit_usdt", Endpoint::WhitebitRest);
    // HTTP 200 and an orderId are both present, yet the code "abc" decides: a code that cannot be
    // read as a number must not pass for success.
    server_.push_response(json_reply(200, R"({"code":"abc","message":"m","orderId":1})"));
    const auto r = await(whitebit::place_limit_order(*client, {"BTC_PERP", "1", "1", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "abc: m (HTTP 200 OK)");
}

}  // namespace
}  // namespace dudovevo
