/*
 * Checks what a TradeHistory entry holds after loads that succeed or fail. A success replaces the
 * list and the truncated flag and clears the error; a failure sets the error and leaves the rest
 * as it was.
 */
#include <gtest/gtest.h>

#include "pnl/trade_history.hpp"

namespace dudovevo {
namespace {

ClosedTrade trade(std::string symbol, std::int64_t close_ms) {
    ClosedTrade t;
    t.symbol = std::move(symbol);
    t.close_ms = close_ms;
    return t;
}

TEST(TradeHistoryStore, FailedLoadKeepsTheLastGoodListBesideItsError) {
    TradeHistory history;
    history.store(7, TradeLoad{{trade("BTCUSDT", 10)}, true});
    history.store(7, Error{"HTTP 500: boom"});

    // The failed store came second, yet list and flag are still those of the first.
    auto entries = history.copy();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[7].trades, std::vector<ClosedTrade>{trade("BTCUSDT", 10)});
    EXPECT_TRUE(entries[7].truncated);
    EXPECT_EQ(entries[7].error, "HTTP 500: boom");

    // An empty successful load is a real result, so it must wipe the old trades, unlike a failure.
    history.store(7, TradeLoad{{}, false});
    entries = history.copy();
    EXPECT_TRUE(entries[7].trades.empty());
    EXPECT_FALSE(entries[7].truncated);
    EXPECT_FALSE(entries[7].error.has_value());
}

TEST(TradeHistoryStore, FirstLoadFailingGivesAnEntryWithOnlyTheError) {
    TradeHistory history;
    history.store(3, Error{"unexpected reply"});
    const auto entries = history.copy();
    ASSERT_EQ(entries.count(3), 1U);
    EXPECT_TRUE(entries.at(3).trades.empty());
    EXPECT_EQ(entries.at(3).error, "unexpected reply");
}

}  // namespace
}  // namespace dudovevo
