#include "venues/hyperliquid/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "sessions/venue_client.hpp"

namespace dudovevo {
namespace {

using namespace hyperliquid;

TEST(HlPriceText, FiveSignificantFiguresThenSizeDecimals) {
    struct Case {
        double price;
        std::int32_t sz_decimals;
        const char* expected;
    };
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
    EXPECT_EQ(std::get<std::uint64_t>(order[0].second.node), 1u);

    const auto zero = hl_perp_order_action(client, "BTC", false, 0, 1, true, "Ioc");
    ASSERT_TRUE(zero);
    const auto& zero_order = std::get<HlActionValue::Map>(
        std::get<HlActionValue::Array>(std::get<HlActionValue::Map>(zero->node)[1].second.node)[0].node);
    EXPECT_EQ(std::get<std::string>(zero_order[2].second.node), "0");
    EXPECT_TRUE(std::get<bool>(zero_order[4].second.node));

    const auto missing = hl_perp_order_action(client, "DOGE", true, 1, 1, false, "Gtc");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text, "HyperLiquid: монета DOGE не найдена");
    const auto coin = hl_coin_index(client, "BTC");
    ASSERT_TRUE(coin);
    EXPECT_EQ(*coin, (HlCoin{0, 5}));
}

}  // namespace
}  // namespace dudovevo
