#include "account/refresh_schedule.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::uint32_t>;

const RefreshSchedule::Clock::time_point kStart{1000s};

// A mix of connected clients: Binance, Bybit, a venue with a complete stream, one that is polled
// besides its stream, a spot client and a switched-off connection. The Vornex connection has no
// client; it shows in the Vornex polls only.
const RefreshCandidate kConnected[] = {
    {.connection_id = 1, .kind = RefreshKind::Binance, .enabled = true, .complete_stream = true},
    {.connection_id = 2, .kind = RefreshKind::Bybit, .enabled = true, .complete_stream = true},
    {.connection_id = 3, .kind = RefreshKind::Venue, .enabled = true, .complete_stream = true},
    {.connection_id = 4, .kind = RefreshKind::Venue, .enabled = true, .complete_stream = false},
    {.connection_id = 5, .kind = RefreshKind::Spot, .enabled = true, .complete_stream = true},
    {.connection_id = 6, .kind = RefreshKind::Venue, .enabled = false, .complete_stream = true},
};

TEST(RefreshSchedule, WhoStartsWhenOverAMinute) {
    // Flags taken at these frames; 10.5 s falls in the gap after 10 s and waits until it opens.
    const std::set<int> flags_ms = {10000, 10500, 12000};
    std::map<int, Ids> expected;
    for (int ms = 3000; ms <= 65000; ms += 3000) expected[ms] = {4, 5};
    for (const int ms : {0, 30000, 60000}) expected[ms] = {1, 2, 3, 4, 5, 6};
    // Binance, Bybit and the switched-off connection never start from the flag.
    for (const int ms : {10000, 10800, 12000}) expected[ms] = {3, 4, 5};
    const std::vector<int> vornex_until_14s = {0,    1600,  3200,  4800,  6400, 8000,
                                               9600, 10000, 10500, 12000, 13600};

    RefreshSchedule schedule;
    std::vector<int> vornex_seen;
    for (int ms = 0; ms <= 65000; ms += 100) {
        SCOPED_TRACE(ms);
        const RefreshPlan plan =
            schedule.next(kStart + std::chrono::milliseconds(ms), flags_ms.contains(ms), false, kConnected);
        const auto want = expected.find(ms);
        EXPECT_EQ(plan.connections, want == expected.end() ? Ids{} : want->second);
        if (plan.vornex_poll && ms < 14000) vornex_seen.push_back(ms);
    }
    EXPECT_EQ(vornex_seen, vornex_until_14s);
}

TEST(RefreshSchedule, AConnectAsksForThatConnectionOnce) {
    RefreshSchedule schedule;
    EXPECT_EQ(schedule.next(kStart, false, false, kConnected).connections, (Ids{1, 2, 3, 4, 5, 6}));
    schedule.ask(2);
    schedule.ask(9);  // not connected by the next frame: the ask lapses
    EXPECT_EQ(schedule.next(kStart + 1s, false, false, kConnected).connections, Ids{2});
    EXPECT_EQ(schedule.next(kStart + 1100ms, false, false, kConnected).connections, Ids{});
}

TEST(RefreshSchedule, TheWindowsVornexRequestPollsAtOnce) {
    RefreshSchedule schedule;
    EXPECT_TRUE(schedule.next(kStart, false, false, {}).vornex_poll);
    EXPECT_FALSE(schedule.next(kStart + 100ms, false, false, {}).vornex_poll);
    EXPECT_TRUE(schedule.next(kStart + 200ms, false, true, {}).vornex_poll);
    EXPECT_FALSE(schedule.next(kStart + 1700ms, false, false, {}).vornex_poll);
    EXPECT_TRUE(schedule.next(kStart + 1701ms, false, false, {}).vornex_poll);
}

}  // namespace
}  // namespace dudovevo
