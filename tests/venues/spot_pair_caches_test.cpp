/*
 * Checks the cache that spot operations use to turn display pairs into venue names, and that also
 * holds the traded symbols and the HTX account id. Each test builds its own cache and looks at it
 * before or after filling it, so no entries carry over between tests.
 */
#include "venues/spot_pair_caches.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dudovevo {
namespace {

TEST(SpotPairCacheTest, KrakenNameByDisplayPairFirstRowWins) {
    SpotPairCache cache;
    // Two rows share "BTC/USD", and the lookup must keep giving "XBTUSD" from the first. Lookups
    // match the display pair exactly, so "XBT/USD" and "btc/usd" both fail.
    cache.set_kraken_pairs({
        {"BTC/USD", "XBTUSD", "XXBTZUSD", "XXBT", "BTC"},
        {"BTC/USD", "SECOND", "X2", "XXBT", "BTC"},
        {"DOGE/EUR", "XDGEUR", "XDGEUR", "XXDG", "DOGE"},
    });
    struct Case {
        const char* symbol;
        Result<std::string> name;
    };
    const Case cases[] = {
        {"BTC/USD", std::string("XBTUSD")},
        {"DOGE/EUR", std::string("XDGEUR")},
        {"XBT/USD", Error{"Kraken: пара XBT/USD не найдена"}},
        {"btc/usd", Error{"Kraken: пара btc/usd не найдена"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto got = cache.kraken_pair_name(c.symbol);
        // Must stop the test on a mismatch: the branches below read the value or the error from
        // both results, which is valid only when they agree.
        ASSERT_EQ(got.has_value(), c.name.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.name);
        } else {
            EXPECT_EQ(got.error().text, c.name.error().text);
        }
    }
}

TEST(SpotPairCacheTest, HyperliquidPairByName) {
    SpotPairCache cache;
    // An unfilled cache gives the same kind of error as an unknown pair, not a crash or an empty
    // record.
    EXPECT_EQ(cache.hl_spot_pair("PURR/USDC").error().text, "HyperLiquid: пара PURR/USDC не найдена");
    cache.set_hl_spot_pairs({{"PURR/USDC", {"PURR/USDC", 10000, 0}}, {"HYPE/USDC", {"@107", 10107, 2}}});
    ASSERT_TRUE(cache.hl_spot_pair("HYPE/USDC"));
    EXPECT_EQ(*cache.hl_spot_pair("HYPE/USDC"), (HlSpotPairRecord{"@107", 10107, 2}));
    EXPECT_EQ(cache.hl_spot_pair("PURR/USDT").error().text, "HyperLiquid: пара PURR/USDT не найдена");
}

TEST(SpotPairCacheTest, NotedSymbolsAreKeptOnce) {
    SpotPairCache cache;
    EXPECT_TRUE(cache.traded_symbols().empty());
    cache.note_spot_symbol("BTC/USD");
    cache.note_spot_symbol("BTC/USD");
    // Symbols are compared with case, so this adds a second entry while the repeat above adds
    // none.
    cache.note_spot_symbol("btc/usd");
    EXPECT_EQ(cache.traded_symbols(), (std::set<std::string, std::less<>>{"BTC/USD", "btc/usd"}));
}

TEST(SpotPairCacheTest, HtxAccountIdEmptyUntilStored) {
    SpotPairCache cache;
    EXPECT_EQ(cache.htx_account_id(), "");
    cache.set_htx_account_id("123456");
    EXPECT_EQ(cache.htx_account_id(), "123456");
}

}  // namespace
}  // namespace dudovevo
