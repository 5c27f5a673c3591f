#include "pnl/trade_history_pass.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dudovevo {
namespace {

constexpr std::int64_t kNow = 1'700'000'000'000;
constexpr std::int64_t kDays14 = 1'209'600'000;

TEST(TradeHistoryPass, DueConnectionsAndTheirStart) {
    TradeHistoryPass state;
    // The first pass starts every connection, 14 days back when the reset is older.
    auto starts = trade_history_pass(state, {1, 2}, 1000, kNow, kNow - 20 * 86'400'000LL);
    EXPECT_EQ(starts, (std::vector<TradeHistoryStart>{{1, kNow - kDays14}, {2, kNow - kDays14}}));
    // 15 s later is not yet a pass.
    EXPECT_TRUE(trade_history_pass(state, {1, 2, 3}, 16'000, kNow, 0).empty());
    // Just after, only the connection never started is due; a reset 2 hours back is the start.
    starts = trade_history_pass(state, {1, 2, 3}, 16'001, kNow, kNow - 7'200'000);
    EXPECT_EQ(starts, (std::vector<TradeHistoryStart>{{3, kNow - 7'200'000}}));
    // 60 s after their start the first two are not yet due, just after they are; the third, started
    // later, waits.
    EXPECT_TRUE(trade_history_pass(state, {1, 2, 3}, 61'000, kNow, 0).empty());
    starts = trade_history_pass(state, {1, 2, 3}, 76'001, kNow, 0);
    EXPECT_EQ(starts, (std::vector<TradeHistoryStart>{{1, kNow - kDays14}, {2, kNow - kDays14}}));
    EXPECT_EQ(state.requested_at_mono_ms.at(3), 16'001);
    EXPECT_EQ(state.last_pass_mono_ms, 76'001);
}

TEST(TradeHistoryPass, FarClockValuesDoNotWrap) {
    TradeHistoryPass state;
    state.last_pass_mono_ms = INT64_MIN;
    state.requested_at_mono_ms[1] = INT64_MIN;
    const auto starts = trade_history_pass(state, {1}, INT64_MAX, INT64_MIN, INT64_MIN);
    EXPECT_EQ(starts, (std::vector<TradeHistoryStart>{{1, INT64_MIN}}));
}

}  // namespace
}  // namespace dudovevo
