/*
 * Checks how Hyperliquid perpetual orders are turned into text and actions, then how they are sent
 * and their replies read. The coin cache supplies each asset index and its size decimals, so it
 * has to be filled before an action is built. Members of an action keep a fixed order because the
 * signature covers the action as built. The network tests queue replies on the fake server before
 * a call that sends, then read back the recorded requests; refusals made locally show up as an
 * unchanged request count.
 */
#include "venues/hyperliquid/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "sessions/venue_client.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace hyperliquid;

// Two limits apply in turn: five significant figures, then 6 minus sz_decimals decimal places. For
// 1.234567 with 3, the first gives 1.2346 and the second 1.235. Zero, negative and NaN prices give
// "0" rather than an error.
TEST(HlPriceText, FiveSignificantFiguresThenSizeDecimals) {
    struct Case {
        double price;
        std::int32_t sz_decimals;
        const char* expected;
    };
    // With sz_decimals 9 the count 6 - 9 is negative and acts as 0, so 1.234567 still gives 1.
    // 65000.5 is exact in binary and so a true tie; 65001 rules out rounding halves to even.
    // Rounding 99999.5 carries into a sixth digit.
    const Case cases[] = {
        {0, 3, "0"},
        {-5, 3, "0"},
        {std::numeric_limits<double>::quiet_NaN(), 3, "0"},
        {12345.67, 3, "12346"},
        {12345.67, 6, "12346"},
        {1.234567, 0, "1.2346"},
        {1.234567, 2, "1.2346"},
        {1.234567, 3, "1.235"},  // 6 - 3 decimals
        {1.234567, 6, "1"},      // d = 0 rounds to a whole number
        {1.234567, 9, "1"},
        {0.000123456, 0, "0.000123"},  // 5 figures give 0.00012346, then 6 decimals
        {65000.5, 1, "65001"},         // halves away from zero
        {99999.5, 0, "100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " " + std::to_string(c.sz_decimals));
        EXPECT_EQ(hl_price_text(c.price, c.sz_decimals), c.expected);
    }
}

// Sizes go to the nearest step, so the text can exceed the size given. Negative decimals round
// left of the point: 1250 at -2 is 12.5 hundreds, which becomes 13 and prints as 1300.
TEST(HlSizeText, RoundedToTheSizeDecimals) {
    EXPECT_EQ(hl_size_text(0.0015, 3), "0.002");
    EXPECT_EQ(hl_size_text(1.23456, 2), "1.23");
    EXPECT_EQ(hl_size_text(12.5, 0), "13");
    EXPECT_EQ(hl_size_text(1250, -2), "1300");
}

TEST(HlPerpOrderAction, MembersInSignedOrder) {
    VenueClient client(VenueId::Hyperliquid, Credentials{}, nullptr);
    client.caches().set_hl_coins({{"BTC", {0, 5}}, {"ETH", {1, 4}}});
    const auto action = hl_perp_order_action(client, "ETH", true, 3456.789, 0.12345, false, "Gtc");
    ASSERT_TRUE(action) << action.error().text;
    // Serialised as built, so the order of the members is visible.
    EXPECT_EQ(boost::json::serialize(action_to_json(*action)),
              R"({"type":"order","orders":[{"a":1,"b":true,"p":"3456.8","s":"0.1235","r":false,)"
              R"("t":{"limit":{"tif":"Gtc"}}}],"grouping":"na"})");
    const auto& top = std::get<HlActionValue::Map>(action->node);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].first, "type");
    EXPECT_EQ(top[1].first, "orders");
    EXPECT_EQ(top[2].first, "grouping");
    const auto& order =
        std::get<HlActionValue::Map>(std::get<HlActionValue::Array>(top[1].second.node)[0].node);
    std::string keys;
    for (const auto& member : order) keys += member.first;
    EXPECT_EQ(keys, "abpsrt");
    // std::get by type throws when the variant holds something else, so this also requires the
    // asset index to be stored as an unsigned 64-bit integer.
    EXPECT_EQ(std::get<std::uint64_t>(order[0].second.node), 1u);

    // A zero price does not stop the action from being built. Positions 2 and 4 below are p and r,
    // following the abpsrt order checked above.
    const auto zero = hl_perp_order_action(client, "BTC", false, 0, 1, true, "Ioc");
    ASSERT_TRUE(zero);
    const auto& zero_order = std::get<HlActionValue::Map>(
        std::get<HlActionValue::Array>(std::get<HlActionValue::Map>(zero->node)[1].second.node)[0].node);
    EXPECT_EQ(std::get<std::string>(zero_order[2].second.node), "0");
    EXPECT_TRUE(std::get<bool>(zero_order[4].second.node));

    // An unknown coin has to be an error: index 0 is a real asset, BTC here, so it cannot stand
    // for "not found".
    const auto missing = hl_perp_order_action(client, "DOGE", true, 1, 1, false, "Gtc");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text, "HyperLiquid: монета DOGE не найдена");
    const auto coin = hl_coin_index(client, "BTC");
    ASSERT_TRUE(coin);
    EXPECT_EQ(*coin, (HlCoin{0, 5}));
}

TEST(HlOrderActions, MembersInSignedOrder) {
    VenueClient client(VenueId::Hyperliquid, Credentials{}, nullptr);
    client.caches().set_hl_coins({{"BTC", {0, 5}}, {"ETH", {1, 4}}});
    const auto leverage = hl_leverage_action(client, "ETH", 20);
    ASSERT_TRUE(leverage) << leverage.error().text;
    EXPECT_EQ(boost::json::serialize(action_to_json(*leverage)),
              R"({"type":"updateLeverage","asset":1,"isCross":true,"leverage":20})");
    const auto cancel = hl_cancel_action(client, "ETH", "77738308");
    ASSERT_TRUE(cancel) << cancel.error().text;
    EXPECT_EQ(boost::json::serialize(action_to_json(*cancel)),
              R"({"type":"cancel","cancels":[{"a":1,"o":77738308}]})");

    // "-5" reads as an integer but is refused, since ids are unsigned. The DOGE row has a valid
    // id, so its error can only come from the coin lookup.
    const struct {
        const char* coin;
        const char* id;
        const char* error;
    } refused[] = {
        {"ETH", "abc", "неверный id ордера: abc"},
        {"ETH", "-5", "неверный id ордера: -5"},
        {"DOGE", "5", "HyperLiquid: монета DOGE не найдена"},
    };
    for (const auto& c : refused) {
        const auto action = hl_cancel_action(client, c.coin, c.id);
        ASSERT_FALSE(action);
        EXPECT_EQ(action.error().text, c.error);
    }
    EXPECT_FALSE(hl_leverage_action(client, "DOGE", 3));
}

// A filled status carries an oid too, but nothing of that order rests, so the result is empty. An
// empty status list and a null payload are also empty results, not errors.
TEST(HlOrderReplies, RestingIdAndClosePrice) {
    const struct {
        const char* payload;
        std::optional<std::string> id;
    } cases[] = {
        {R"({"type":"order","statuses":[{"resting":{"oid":77738308}}]})", "77738308"},
        {R"({"statuses":[{"filled":{"totalSz":"0.02","avgPx":"1891.4","oid":77747314}}]})", std::nullopt},
        {R"({"statuses":[]})", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(resting_order_id(boost::json::parse(c.payload)), c.id);
    }
    EXPECT_EQ(boost::json::serialize(all_mids_request()), R"({"type":"allMids"})");
    const auto mids = boost::json::parse(R"({"BTC":"100","ETH":0})");
    // The flag is true for a close that sells: 5% under the mid, 100 * 0.95 = 95. A close that
    // buys goes 5% over it, 105.
    EXPECT_DOUBLE_EQ(close_price(mids, "BTC", true).value(), 95.0);
    EXPECT_DOUBLE_EQ(close_price(mids, "BTC", false).value(), 105.0);
    // ETH has a mid of 0 and SOL has none. Both count as no price, so a close cannot go out at 0.
    for (const char* coin : {"ETH", "SOL"}) {
        const auto none = close_price(mids, coin, true);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().text, std::string("нет цены ") + coin);
    }
}

// A wallet key of 1 behind 63 zeros.
constexpr const char* kWallet = "0x1000000000000000000000000000000000000000000000000000000000000000";

class HyperliquidOrdersTest : public OrderArmTest {
  protected:
    // Coins are put in the cache by hand, so no reply for a coin list has to be queued. BTC has 3
    // size decimals here, not the 5 used above: a size of 0.0116 becomes 0.012.
    std::unique_ptr<VenueClient> wallet() {
        auto client = connect("hyperliquid", Endpoint::HyperliquidApi, kWallet);
        client->caches().set_hl_coins({{"BTC", {0, 3}}, {"ETH", {1, 4}}});
        return client;
    }
    // The action of an exchange request, signed.
    static std::string action_of(const RecordedRequest& r) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/exchange");
        const auto body = boost::json::parse(r.body);
        EXPECT_TRUE(body.as_object().contains("signature"));
        EXPECT_TRUE(body.as_object().contains("nonce"));
        return boost::json::serialize(body.at("action"));
    }
    // data is pasted in as raw JSON, so it must be a complete value. The cancel test uses this
    // wrapper too, so its replies also say type "order".
    static FakeResponse ok(const std::string& data) {
        return json_reply(200, R"({"status":"ok","response":{"type":"order","data":)" + data + "}}");
    }
};

TEST_F(HyperliquidOrdersTest, PlaceRestsWithTheVenuesId) {
    auto client = wallet();
    server_.push_response(ok(R"({"statuses":[{"resting":{"oid":77738308}}]})"));
    const auto placed =
        await(hyperliquid::place_limit_order(*client, {"BTC", "12345.67", "0.0116", 10, true}));
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(*placed, std::optional<std::string>("77738308"));
    ASSERT_EQ(sent(), 1u);
    // The body lists members by key; the signature covers the built order.
    EXPECT_EQ(action_of(server_.requests()[0]),
              R"({"grouping":"na","orders":[{"a":0,"b":true,"p":"12346","r":false,"s":"0.012",)"
              R"("t":{"limit":{"tif":"Gtc"}}}],"type":"order"})");

    server_.push_response(ok(R"({"statuses":[{"filled":{"oid":5}}]})"));
    const auto filled =
        await(hyperliquid::place_limit_order(*client, {"BTC", "12345.67", "0.0116", 10, false}));
    ASSERT_TRUE(filled) << filled.error().text;
    EXPECT_EQ(*filled, std::nullopt);

    // The outer status is ok while the refusal sits inside statuses, so an ok reply alone does not
    // mean the order was accepted.
    server_.push_response(ok(R"({"statuses":[{"error":"Order must have minimum value of $10."}]})"));
    const auto refused = await(hyperliquid::place_limit_order(*client, {"BTC", "1", "0.001", 10, true}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Order must have minimum value of $10.");

    // One coin is not in the cache and the other order has size 0. Both fail before sending, so no
    // reply is queued and the count stays at 3.
    for (const auto& order : {LimitOrder{"DOGE", "1", "1", 1, true}, LimitOrder{"BTC", "1", "0", 1, true}}) {
        const auto r = await(hyperliquid::place_limit_order(*client, order));
        EXPECT_FALSE(r);
    }
    EXPECT_EQ(sent(), 3u);
}

TEST_F(HyperliquidOrdersTest, CloseAsksTheMidThenSendsAnIocOrder) {
    auto client = wallet();
    server_.push_response(json_reply(200, R"({"BTC":"65000","ETH":"3000.5"})"));
    server_.push_response(ok(R"({"statuses":[{"filled":{"oid":6}}]})"));
    // The true flag marks a long, hence a sale. 65000 * 0.95 = 61750 has no more than five
    // figures, so rounding leaves it alone.
    ASSERT_TRUE(await(hyperliquid::close_position(*client, {"BTC", "0.5", true})));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/info");
    EXPECT_EQ(requests[0].body, R"({"type":"allMids"})");
    // Sells 5% under the mid, reduce-only.
    EXPECT_EQ(action_of(requests[1]),
              R"({"grouping":"na","orders":[{"a":0,"b":false,"p":"61750","r":true,"s":"0.5",)"
              R"("t":{"limit":{"tif":"Ioc"}}}],"type":"order"})");

    // No mid: nothing is sent after the info request.
    server_.push_response(json_reply(200, R"({"ETH":"3000.5"})"));
    const auto no_mid = await(hyperliquid::close_position(*client, {"BTC", "0.5", false}));
    ASSERT_FALSE(no_mid);
    EXPECT_EQ(no_mid.error().text, "нет цены BTC");
    EXPECT_EQ(sent(), 3u);
    EXPECT_EQ(server_.requests().back().target, "/info");
}

TEST_F(HyperliquidOrdersTest, LeverageAndCancelActions) {
    auto client = wallet();
    server_.push_response(json_reply(200, R"({"status":"ok","response":{"type":"default"}})"));
    ASSERT_TRUE(await(hyperliquid::set_leverage(*client, "ETH", 25)));
    EXPECT_EQ(action_of(server_.requests().back()),
              R"({"asset":1,"isCross":true,"leverage":25,"type":"updateLeverage"})");

    // Success is a plain string in statuses while a failure is an object with an error member, so
    // the reader has to cope with both forms.
    server_.push_response(ok(R"({"statuses":["success"]})"));
    ASSERT_TRUE(await(hyperliquid::cancel_order(*client, "ETH", "77738308")));
    EXPECT_EQ(action_of(server_.requests().back()), R"({"cancels":[{"a":1,"o":77738308}],"type":"cancel"})");

    server_.push_response(
        ok(R"({"statuses":[{"error":"Order was never placed, already canceled, or filled."}]})"));
    const auto gone = await(hyperliquid::cancel_order(*client, "ETH", "1"));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().text, "Order was never placed, already canceled, or filled.");

    const auto bad_id = await(hyperliquid::cancel_order(*client, "ETH", "abc"));
    ASSERT_FALSE(bad_id);
    EXPECT_EQ(bad_id.error().text, "неверный id ордера: abc");
    EXPECT_EQ(sent(), 3u);
}

}  // namespace
}  // namespace dudovevo
