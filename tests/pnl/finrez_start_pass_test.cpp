/*
 * Checks two decisions about a finrez pass: the moment a connection's count starts from, and when
 * a pass may run and for which connections. The start is a saved baseline if there is one, else
 * the latest local midnight, and the task list applies that rule to each connection it keeps.
 * Clock values are passed in as arguments, so the results don't depend on when the tests run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "pnl/finrez_pass.hpp"
#include "pnl/finrez_start.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kHour = 3'600'000;
// 2023-11-14 00:00 UTC.
constexpr std::int64_t kMidnightUtc = 1'699'920'000'000;

FinrezSettings baseline(std::int64_t reset_ms, std::int64_t prev_reset_ms = 0) {
    FinrezSettings s;
    s.reset_ms = reset_ms;
    s.prev_reset_ms = prev_reset_ms;
    return s;
}

TEST(FinrezStart, BaselineElseLocalMidnight) {
    struct Case {
        const char* name;
        FinrezSettingsMap settings;
        int offset;
        std::int64_t now;
        std::int64_t start;
    };
    // The offset is in whole hours east of UTC. At +3, 23:30 UTC is already 02:30 of the next
    // local day, which began at 21:00 UTC. A moment of -1 must give -kDay, so the day is found by
    // rounding down; division that truncates toward zero would give 0.
    const Case cases[] = {
        {"23:30 UTC at +3 is 21:00 UTC of the same day",
         {},
         3,
         kMidnightUtc + 23 * kHour + 30 * 60'000,
         kMidnightUtc + 21 * kHour},
        {"01:00 UTC at +3 belongs to the local day begun at 21:00 UTC before",
         {},
         3,
         kMidnightUtc + kHour,
         kMidnightUtc - 3 * kHour},
        {"a negative offset", {}, -5, kMidnightUtc + 2 * kHour, kMidnightUtc - kDay + 5 * kHour},
        {"before the epoch rounds down", {}, 0, -1, -kDay},
        {"a saved baseline wins", {{7, baseline(1'600'000'000'000)}}, 3, kMidnightUtc, 1'600'000'000'000},
        {"a baseline of 0 is none", {{7, baseline(0, 5)}}, 0, kMidnightUtc + 5, kMidnightUtc},
        {"another connection's baseline is not ours", {{8, baseline(5)}}, 0, kMidnightUtc + 5, kMidnightUtc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(finrez_start_ms(c.settings, 7, c.offset, c.now), c.start);
    }
}

TEST(FinrezPass, DueWhileOpenAndMoreThanTwentySecondsOn) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1000s;
    EXPECT_TRUE(finrez_pass_due(true, std::nullopt, t0));
    EXPECT_FALSE(finrez_pass_due(false, std::nullopt, t0));
    // The gap must exceed 20 seconds, so exactly 20 s is not yet due.
    EXPECT_FALSE(finrez_pass_due(true, t0, t0 + 20s));
    EXPECT_TRUE(finrez_pass_due(true, t0, t0 + 20s + 1ms));
    EXPECT_FALSE(finrez_pass_due(false, t0, t0 + 60s));

    // The same rule on millisecond counts: from 1000, 21'000 is exactly 20 s on and 21'001 is the
    // first due moment.
    const std::optional<std::int64_t> none;
    EXPECT_TRUE(finrez_pass_due(true, none, 5));
    EXPECT_FALSE(finrez_pass_due(true, std::optional<std::int64_t>(1000), 21'000));
    EXPECT_TRUE(finrez_pass_due(true, std::optional<std::int64_t>(1000), 21'001));
    EXPECT_FALSE(finrez_pass_due(false, std::optional<std::int64_t>(1000), 90'000));
}

TEST(FinrezPass, OneTaskPerEnabledConnectedConnectionFromNoFurtherThanNinetyDays) {
    const std::int64_t now = kMidnightUtc + 12 * kHour;
    auto profile = [](std::uint32_t id, const char* venue, bool enabled) {
        ConnectionProfile p;
        p.id = id;
        p.exchange = venue;
        p.enabled = enabled;
        return p;
    };
    // Connection 3 is connected but disabled, and 4 gets no task despite being enabled and
    // connected. Connection 1's baseline is 100 days old, so its start is pulled up to now -
    // kFinrezLookbackMs. Connection 5 has no baseline and falls back to midnight.
    const std::vector<ConnectionProfile> profiles = {
        profile(1, "binance_usdm", true), profile(2, "okx_swap", true),  profile(3, "bybit_linear", false),
        profile(4, "vornex", true),       profile(5, "gate_spot", true),
    };
    const FinrezSettingsMap settings = {{1, baseline(now - 100 * kDay)}, {2, baseline(now - kHour)}};
    // 6 has a client but no profile any more.
    const auto tasks = finrez_pass_tasks(profiles, {1, 2, 3, 4, 5, 6}, settings, 0, now);
    const std::vector<FinrezTaskStart> expected = {
        {1, now - kFinrezLookbackMs}, {2, now - kHour}, {5, kMidnightUtc}};
    EXPECT_EQ(tasks, expected);
}

}  // namespace
}  // namespace dudovevo
