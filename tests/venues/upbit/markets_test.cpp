/*
 * Checks krw_markets, which walks a parsed market list and yields the names that start with
 * "KRW-", in list order and with repeats. One test compares whole results over many reply shapes
 * through a helper, and the other drives the iterators by hand.
 */
#include "venues/upbit/markets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.hpp"

namespace dudovevo {
namespace {

std::vector<std::string> markets_of(const char* body) {
    const auto list = parse_json(body);
    EXPECT_TRUE(list) << list.error().text;
    // EXPECT_TRUE records the failure but does not stop the function, so this return keeps the
    // code below from using a missing value.
    if (!list) return {};
    std::vector<std::string> out;
    // Each name is copied into a string while the parsed list is still alive, so the result does
    // not depend on it after the return.
    for (std::string market : upbit::krw_markets(*list)) out.push_back(market);
    return out;
}

TEST(UpbitKrwMarkets, YieldsKrwMarketsInListOrder) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> expected;
    };
    // The match is on the four characters "KRW-" at the very start: "KRW-" alone passes, while
    // "KRW", "KRW_BTC" and " KRW-BTC" do not.
    const Case cases[] = {
        {"usual list",
         R"([{"market":"KRW-BTC","korean_name":"비트코인"},{"market":"BTC-ETH"},{"market":"USDT-BTC"},
             {"market":"KRW-ETH"}])",
         {"KRW-BTC", "KRW-ETH"}},
        {"case matters", R"([{"market":"krw-btc"},{"market":"Krw-BTC"},{"market":"KRW-XRP"}])", {"KRW-XRP"}},
        {"the bare prefix counts", R"([{"market":"KRW-"},{"market":"KRW"},{"market":"KRW_BTC"}])", {"KRW-"}},
        {"prefix only at the start", R"([{"market":"BTC-KRW-"},{"market":" KRW-BTC"}])", {}},
        {"other shapes skipped",
         R"(["KRW-BTC",{"market":7},{"market":null},{"Market":"KRW-ETH"},[{"market":"KRW-SOL"}],
             {"market":["KRW-ADA"]},{"market":"KRW-DOGE"}])",
         {"KRW-DOGE"}},
        {"repeats kept", R"([{"market":"KRW-BTC"},{"market":"KRW-BTC"}])", {"KRW-BTC", "KRW-BTC"}},
        {"empty list", "[]", {}},
        {"not a list", R"({"market":"KRW-BTC"})", {}},
        {"an error reply", R"({"error":{"name":"too_many_requests"}})", {}},
        {"a text", R"("KRW-BTC")", {}},
        {"null", "null", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markets_of(c.body), c.expected);
    }
}

TEST(UpbitKrwMarkets, CollectsIntoAListAndStepsOneAtATime) {
    const auto list = parse_json(R"([{"market":"USDT-BTC"},{"market":"KRW-BTC"},{"market":"KRW-ETH"}])");
    ASSERT_TRUE(list);
    const auto markets = upbit::krw_markets(*list);
    // Iterating here must not use the range up, since begin() is called again below and has to
    // start at KRW-BTC once more.
    EXPECT_EQ(std::vector<std::string>(markets.begin(), markets.end()),
              (std::vector<std::string>{"KRW-BTC", "KRW-ETH"}));

    auto it = markets.begin();
    ASSERT_NE(it, markets.end());
    EXPECT_EQ(*it, "KRW-BTC");
    // The postfix step yields the old element and then moves on, so the next read gives KRW-ETH.
    // USDT-BTC was already skipped by begin().
    EXPECT_EQ(*it++, "KRW-BTC");
    EXPECT_EQ(*it, "KRW-ETH");
    ++it;
    EXPECT_EQ(it, markets.end());
}

}  // namespace
}  // namespace dudovevo
