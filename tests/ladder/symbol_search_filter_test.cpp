/*
 * Checks the symbol search in two halves: filtering catalogue rows by venue and query, and
 * normalising what the user typed. The filter tests pass queries already in lower case, the form
 * search_query_of produces, while the rows keep their own mixed case. Results are pointers into
 * the rows, so symbols() turns them into names for comparison.
 */
#include "ladder/symbol_search_filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo {
namespace {

InstrumentInfo row(std::string venue, std::string symbol, std::string base) {
    InstrumentInfo i;
    i.venue_id = std::move(venue);
    i.symbol = std::move(symbol);
    i.base = std::move(base);
    return i;
}

std::vector<std::string> symbols(const std::vector<const InstrumentInfo*>& rows) {
    std::vector<std::string> out;
    for (const InstrumentInfo* r : rows) out.push_back(r->symbol);
    return out;
}

TEST(SymbolSearchFilterTest, MatchesSymbolOrBaseOfTheVenueInCatalogueOrder) {
    const InstrumentCatalog::List rows = {
        row("binance_usdm", "ETHUSDT", "ETH"),  row("bybit_linear", "ETHUSDT", "ETH"),
        row("binance_usdm", "BTCUSDT", "BTC"),  row("binance_usdm", "1000PEPEUSDT", "PEPE"),
        row("binance_usdm", "XBT-PERP", "btc"), row("binance_usdm", "ETHBTC", "ETH"),
    };
    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    // ETHBTC appears under both "eth" and "btc" because a match may sit anywhere in the symbol.
    // The bybit_linear ETHUSDT row must never show up, and an empty query keeps all five
    // binance_usdm rows in their original order.
    const Case cases[] = {
        {"eth", {"ETHUSDT", "ETHBTC"}},
        {"btc", {"BTCUSDT", "XBT-PERP", "ETHBTC"}},  // XBT-PERP by its base coin
        {"pepe", {"1000PEPEUSDT"}},
        {"usdt", {"ETHUSDT", "BTCUSDT", "1000PEPEUSDT"}},
        {"doge", {}},
        {"", {"ETHUSDT", "BTCUSDT", "1000PEPEUSDT", "XBT-PERP", "ETHBTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(symbols(symbol_search_filter(rows, "binance_usdm", c.query)), c.expected);
    }
    EXPECT_TRUE(symbol_search_filter(rows, "okx_swap", "").empty());
    EXPECT_TRUE(symbol_search_filter({}, "binance_usdm", "").empty());
}

TEST(SymbolSearchFilterTest, PointsIntoTheRows) {
    const InstrumentCatalog::List rows = {row("binance_usdm", "ETHUSDT", "ETH"),
                                          row("binance_usdm", "BTCUSDT", "BTC")};
    const auto found = symbol_search_filter(rows, "binance_usdm", "btc");
    ASSERT_EQ(found.size(), 1u);
    // Comparing addresses rather than symbols proves that no row was copied; the pointers are
    // therefore valid only while the list lives.
    EXPECT_EQ(found[0], &rows[1]);
}

TEST(SymbolSearchFilterTest, QueryIsTrimmedAndLowerCased) {
    EXPECT_EQ(search_query_of("  EtH \t"), "eth");
    EXPECT_EQ(search_query_of("Doge"), "doge");
    EXPECT_EQ(search_query_of("   "), "");
    EXPECT_EQ(search_query_of("эТ"), "эТ");  // only ASCII letters change
}

}  // namespace
}  // namespace dudovevo
