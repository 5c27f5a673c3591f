/*
 * Checks how Hyperliquid metadata becomes tables keyed by name, for spot pairs and for futures
 * coins.
 */
#include "venues/hyperliquid/account.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(HyperliquidLists, SpotPairsQuotedInUsdc) {
    const auto pairs = hyperliquid::spot_pair_entries(json_of(R"({
        "tokens":[{"name":"USDC","index":0,"szDecimals":8},{"name":"PURR","index":1,"szDecimals":0},
                  {"name":"HYPE","index":150,"szDecimals":"2"},{"name":"USDT","index":7}],
        "universe":[{"name":"PURR/USDC","tokens":[1,0],"index":0},
                    {"name":"@107","tokens":[150,0],"index":107},
                    {"name":"@5","tokens":[1,7],"index":5},
                    {"name":"@9","tokens":[150,0]},
                    {"name":"@10","tokens":[150,0],"index":1.5}]})"));
    // Three entries are skipped: @5 is quoted in USDT, @9 has no index and the index of @10 is not
    // whole.
    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_EQ(pairs.at("PURR/USDC"), (HlSpotPairRecord{"PURR/USDC", 10000, 0}));
    // The key is built from token names while the record keeps the venue's own name. The asset
    // number is 10000 + 107, and szDecimals is also read from a string.
    EXPECT_EQ(pairs.at("HYPE/USDC"), (HlSpotPairRecord{"@107", 10107, 2}));
}

TEST(HyperliquidLists, CoinsByUniversePosition) {
    const auto coins = hyperliquid::coin_entries(json_of(
        R"({"universe":[{"name":"BTC","szDecimals":5},{"name":"ETH","szDecimals":"4"},{"name":"X"},{"name":"BTC","szDecimals":6}]})"));
    // The first number is the position in the universe. The repeated BTC takes its last entry, {3,
    // 6}, and missing decimals become 0.
    const ByName<HlCoin> expected = {{"BTC", {3, 6}}, {"ETH", {1, 4}}, {"X", {2, 0}}};
    EXPECT_EQ(coins, expected);
    EXPECT_TRUE(hyperliquid::coin_entries(json_of(R"({"universe":{}})")).empty());
}

}  // namespace
}  // namespace dudovevo
