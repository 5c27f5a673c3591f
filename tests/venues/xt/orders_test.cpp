/*
 * Tests XT futures orders, where longs and shorts are separate positions. A limit order is
 * converted to whole contracts and split by order_legs: first a leg that reduces the cached
 * opposite side, then one that opens the rest. The operations therefore depend on state set before
 * the call, namely the contract spec for placing and the cached side sizes for splitting and
 * closing. A fake server answers from a queue, one reply per request, and its recorded bodies show
 * the legs and their order.
 */
#include "venues/xt/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace xt;

// The reducing leg is the opposite side rounded to whole contracts and capped at the total; the
// other leg takes what remains. Legs of 0 are left out.
TEST(XtOrderLegs, FirstReduceTheOppositeSideThenOpen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::int64_t total;
        // The long size comes first, the short size second.
        SideSizes sizes;
        bool is_buy;
        std::vector<OrderLeg> legs;
    } cases[] = {
        {5, {0, 2.4}, true, {{2, "SHORT"}, {3, "LONG"}}},
        {5, {0, 7}, true, {{5, "SHORT"}}},
        {5, {0, 0}, true, {{5, "LONG"}}},
        {5, {3, 0}, true, {{5, "LONG"}}},  // a long does not reduce a buy
        {5, {2.5, 0}, false, {{3, "LONG"}, {2, "SHORT"}}},
        {5, {0, 9}, false, {{5, "SHORT"}}},
        {5, {nan, nan}, false, {{5, "SHORT"}}},
        {0, {0, 4}, true, {}},
        {-3, {0, 4}, true, {}},
    };
    // For a buy of 5 against a short of 2.4, the short rounds to 2 and 3 are left to open a long.
    // Halves round up: a long of 2.5 gives a reducing leg of 3. A short of 7 takes the whole 5, so
    // there is one leg. NaN counts as no position, and a total of 0 or less gives no legs.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + (c.is_buy ? " buy" : " sell"));
        EXPECT_EQ(order_legs(c.total, c.sizes, c.is_buy), c.legs);
    }
}

TEST(XtOrderCalls, FormBodies) {
    // The quantity is the leg's 3, not the order's "5", and the leg also names the position side.
    // The form keys are in alphabetical order.
    expect_call(leg_call({"btc_usdt", "65000.5", "5", 10, true}, {3, "LONG"}),
                {"POST", "/future/trade/v1/order/create", "",
                 "orderSide=BUY&orderType=LIMIT&origQty=3&positionSide=LONG&price=65000.5&symbol=btc_usdt&"
                 "timeInForce=GTC"});
    // The flag is true for a long. The order side is the opposite of the position side, and
    // positionSide names the position being closed. Being a market order, it has no price or
    // timeInForce.
    expect_call(close_position_call("btc_usdt", true, 4),
                {"POST", "/future/trade/v1/order/create", "",
                 "orderSide=SELL&orderType=MARKET&origQty=4&positionSide=LONG&symbol=btc_usdt"});
    expect_call(close_position_call("btc_usdt", false, 2),
                {"POST", "/future/trade/v1/order/create", "",
                 "orderSide=BUY&orderType=MARKET&origQty=2&positionSide=SHORT&symbol=btc_usdt"});
    // Leverage belongs to one position side, so setting it for a symbol takes two calls.
    expect_call(set_leverage_call("btc_usdt", 10, "SHORT"),
                {"POST", "/future/user/v1/position/adjust-leverage", "",
                 "leverage=10&positionSide=SHORT&symbol=btc_usdt"});
    expect_call(cancel_order_call("4321"), {"POST", "/future/trade/v1/order/cancel", "", "orderId=4321"});
    // The result is the id itself, not an object around it; text and number both give text, and
    // null gives nullopt.
    EXPECT_EQ(leg_order_id(boost::json::parse(R"("4321")")), std::optional<std::string>("4321"));
    EXPECT_EQ(leg_order_id(boost::json::parse(R"(4321)")), std::optional<std::string>("4321"));
    EXPECT_EQ(leg_order_id(boost::json::parse(R"(null)")), std::nullopt);
}

// The argument is raw JSON put in as it stands, so a text id must bring its own quotes while true
// goes without.
FakeResponse xt_ok(const std::string& result) {
    return json_reply(200, R"({"returnCode":0,"msgInfo":"success","error":null,"result":)" + result + "}");
}
// A refusal still arrives with HTTP 200; returnCode and the error object tell it apart from a
// success.
FakeResponse xt_refusal() {
    return json_reply(200,
                      R"({"returnCode":1,"msgInfo":"failure","error":{"code":"invalid_qty","msg":"bad"}})");
}

class XtOrdersTest : public OrderArmTest {
  protected:
    // Bodies of all requests since the test began, oldest first, so later checks in a test see the
    // earlier ones too.
    std::vector<std::string> bodies() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requests()) out.push_back(r.body);
        return out;
    }
};

TEST_F(XtOrdersTest, LegsAgainstTheCachedShort) {
    auto client = connect("xt_usdt", Endpoint::XtFuturesRest);
    // One contract is 0.0001, so the quantity "0.0005" below means 5 contracts.
    client->set_contract_spec("btc_usdt", ContractSpec{0.0001, 0});
    client->caches().set_side_sizes({{"btc_usdt", SideSizes{0, 2.4}}});

    // The replies are used in the order the legs are sent: 111 answers the SHORT leg and 222 the
    // LONG one.
    server_.push_response(xt_ok(R"("111")"));
    server_.push_response(xt_ok(R"("222")"));
    const auto placed = await(xt::place_limit_order(*client, {"btc_usdt", "65000.5", "0.0005", 10, true}));
    ASSERT_TRUE(placed) << placed.error().text;
    // With two legs placed, the id returned is that of the second.
    EXPECT_EQ(*placed, std::optional<std::string>("222"));
    EXPECT_EQ(bodies(), (std::vector<std::string>{
                            "orderSide=BUY&orderType=LIMIT&origQty=2&positionSide=SHORT&price=65000.5&"
                            "symbol=btc_usdt&timeInForce=GTC",
                            "orderSide=BUY&orderType=LIMIT&origQty=3&positionSide=LONG&price=65000.5&"
                            "symbol=btc_usdt&timeInForce=GTC",
                        }));
    const RecordedRequest r = last_request("validate-signature");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/future/trade/v1/order/create");

    // A short of 7 covers all 5 contracts, so a single leg goes out and one reply is enough.
    client->caches().set_side_sizes({{"btc_usdt", SideSizes{0, 7}}});
    server_.push_response(xt_ok(R"("333")"));
    const auto one = await(xt::place_limit_order(*client, {"btc_usdt", "65000.5", "0.0005", 10, true}));
    ASSERT_TRUE(one) << one.error().text;
    EXPECT_EQ(*one, std::optional<std::string>("333"));
    // Two requests from the first order plus one from this one.
    EXPECT_EQ(sent(), 3u);
    EXPECT_EQ(bodies().back(),
              "orderSide=BUY&orderType=LIMIT&origQty=5&positionSide=SHORT&price=65000.5&symbol=btc_usdt&"
              "timeInForce=GTC");
}

TEST_F(XtOrdersTest, ASecondLegThatFailsNamesTheFirst) {
    auto client = connect("xt_usdt", Endpoint::XtFuturesRest);
    client->set_contract_spec("btc_usdt", ContractSpec{0.0001, 0});
    client->caches().set_side_sizes({{"btc_usdt", SideSizes{0, 2.4}}});
    server_.push_response(xt_ok(R"("111")"));
    // The first leg is already placed when the second is refused. The error therefore adds the
    // first leg's size and id after the venue's own text, so the caller can still find that order.
    server_.push_response(xt_refusal());
    const auto r = await(xt::place_limit_order(*client, {"btc_usdt", "65000.5", "0.0005", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "invalid_qty: bad (HTTP 200 OK); первая часть размещена: 2 контр., id 111");

    // A first leg that fails is the error as the venue gave it.
    server_.push_response(xt_refusal());
    const auto first = await(xt::place_limit_order(*client, {"btc_usdt", "65000.5", "0.0005", 10, true}));
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().text, "invalid_qty: bad (HTTP 200 OK)");
    // Two requests from the first attempt and one from the second: once the first leg fails, the
    // other is not sent.
    EXPECT_EQ(sent(), 3u);
}

TEST_F(XtOrdersTest, RefusedBeforeSending) {
    auto client = connect("xt_usdt", Endpoint::XtFuturesRest);
    client->set_contract_spec("btc_usdt", ContractSpec{0.0001, 0});
    // 0.00004 is 0.4 of a contract, below the minimum of one. A quantity that is not a number gets
    // the same error as 0. The symbol with "&a=b" is refused because in a form body it would add a
    // field of its own.
    const struct {
        LimitOrder order;
        const char* error;
    } cases[] = {
        {{"btc_usdt", "1", "0.00004", 10, true}, "меньше одного контракта (1)"},
        {{"btc_usdt", "1", "0", 10, true}, "размер должен быть > 0"},
        {{"btc_usdt", "1", "x", 10, true}, "размер должен быть > 0"},
        {{"btc_usdt&a=b", "1", "1", 10, true}, "недопустимое значение: btc_usdt&a=b"},
    };
    for (const auto& c : cases) {
        const auto r = await(xt::place_limit_order(*client, c.order));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, c.error);
    }
    // This client never received a contract spec, so the quantity cannot be turned into contracts
    // and the caller is asked to retry.
    auto unloaded = client_of("xt_usdt", "key", "secret");
    const auto r = await(xt::place_limit_order(*unloaded, {"btc_usdt", "1", "1", 10, true}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "контракты ещё не загружены, повтори через секунду");

    const auto cancel = await(xt::cancel_order(*client, "btc_usdt", "12/3"));
    ASSERT_FALSE(cancel);
    EXPECT_EQ(cancel.error().text, "недопустимое значение: 12/3");
    EXPECT_EQ(sent(), 0u);
}

TEST_F(XtOrdersTest, CloseSizedFromTheCachedSide) {
    auto client = connect("xt_usdt", Endpoint::XtFuturesRest);
    // Nothing cached for the symbol, or nothing on the closed side: never an order of 0.
    const auto none = await(xt::close_position(*client, {"btc_usdt", "0.5", true}));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text, "позиция ещё не загружена, повтори через секунду");
    // Only a long is cached here, so closing the short finds a size of 0 and is refused like a
    // symbol that is not cached.
    client->caches().set_side_sizes({{"btc_usdt", SideSizes{3.5, 0}}});
    const auto empty_side = await(xt::close_position(*client, {"btc_usdt", "0.5", false}));
    ASSERT_FALSE(empty_side);
    EXPECT_EQ(empty_side.error().text, "позиция ещё не загружена, повтори через секунду");
    EXPECT_EQ(sent(), 0u);

    server_.push_response(xt_ok(R"("9")"));
    // The size comes from the cache: the long of 3.5 rounds to 4 contracts, and the "0.5" in the
    // request plays no part. No contract spec was set, so closing does not need one.
    ASSERT_TRUE(await(xt::close_position(*client, {"btc_usdt", "0.5", true})));
    const RecordedRequest r = last_request("validate-appkey");
    EXPECT_EQ(r.target, "/future/trade/v1/order/create");
    EXPECT_EQ(r.body, "orderSide=SELL&orderType=MARKET&origQty=4&positionSide=LONG&symbol=btc_usdt");
}

TEST_F(XtOrdersTest, LeverageLongThenShort) {
    auto client = connect("xt_usdt", Endpoint::XtFuturesRest);
    // One reply for each position side, LONG first.
    server_.push_response(xt_ok("true"));
    server_.push_response(xt_ok("true"));
    ASSERT_TRUE(await(xt::set_leverage(*client, "btc_usdt", 15)));
    EXPECT_EQ(bodies(), (std::vector<std::string>{"leverage=15&positionSide=LONG&symbol=btc_usdt",
                                                  "leverage=15&positionSide=SHORT&symbol=btc_usdt"}));
    EXPECT_EQ(last_request("validate-signature").target, "/future/user/v1/position/adjust-leverage");

    // When LONG fails, SHORT is not sent.
    server_.push_response(xt_refusal());
    const auto r = await(xt::set_leverage(*client, "btc_usdt", 15));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "invalid_qty: bad (HTTP 200 OK)");
    // Two requests from the successful change and one from the failed one.
    EXPECT_EQ(sent(), 3u);

    server_.push_response(xt_ok("true"));
    // The symbol is passed but does not reach the body; XT gets the order id alone.
    ASSERT_TRUE(await(xt::cancel_order(*client, "btc_usdt", "4321")));
    const RecordedRequest cancel = last_request("validate-signature");
    EXPECT_EQ(cancel.target, "/future/trade/v1/order/cancel");
    EXPECT_EQ(cancel.body, "orderId=4321");
}

TEST_F(XtOrdersTest, ATextCodeThatIsNoNumberIsARefusal) {
    auto client = connect("xt_usdt", Endpoint::XtFuturesRest);
    // HTTP 200 and a result are both there, but a returnCode that is not a number must count as a
    // refusal, not as 0.
    server_.push_response(
        json_reply(200, R"({"returnCode":"abc","error":{"code":"abc","msg":"m"},"result":"1"})"));
    const auto r = await(xt::cancel_order(*client, "btc_usdt", "1"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "abc: m (HTTP 200 OK)");
}

}  // namespace
}  // namespace dudovevo
