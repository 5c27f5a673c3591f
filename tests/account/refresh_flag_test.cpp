#include "account/refresh_flag.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

TEST(RefreshFlag, TwoRequestsBeforeATakeGiveOneRefresh) {
    auto flag = std::make_shared<RefreshFlag>(false);
    EXPECT_FALSE(take_refresh_request(*flag));
    request_refresh(*flag);
    request_refresh(*flag);
    EXPECT_TRUE(take_refresh_request(*flag));
    EXPECT_FALSE(take_refresh_request(*flag));
    request_refresh(*flag);
    EXPECT_TRUE(take_refresh_request(*flag));
}

TEST(FlagRefreshGate, AtMostOneStartPerGapAndNoRequestLost) {
    const FlagRefreshGate::Clock::time_point t0{10s};
    struct Step {
        std::chrono::milliseconds after_t0;
        bool flag_taken;
        bool started;
    };
    const Step steps[] = {
        {0ms, false, false},
        {100ms, true, true},
        // Taken within 0.7 s of the last start, the edge included: kept for later.
        {600ms, true, false},
        {700ms, true, false},
        {800ms, false, false},
        {801ms, false, true},
        // Nothing taken since: nothing starts, however long the wait.
        {2000ms, false, false},
        {3000ms, true, true},
        {3100ms, false, false},
    };
    FlagRefreshGate gate;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after_t0.count());
        EXPECT_EQ(gate.admit(t0 + s.after_t0, s.flag_taken), s.started);
    }
}

}  // namespace
}  // namespace dudovevo
