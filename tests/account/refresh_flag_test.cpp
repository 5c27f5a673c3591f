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

TEST(FlagRefreshGate, AtMostOneStartPerGap) {
    const FlagRefreshGate::Clock::time_point t0{10s};
    struct Step {
        std::chrono::milliseconds after_t0;
        bool admitted;
    };
    const Step steps[] = {
        {0ms, true},
        // Within 0.7 s of the last start, the edge included: consumed without a refresh.
        {500ms, false},
        {700ms, false},
        {701ms, true},
        // Refused takes do not move the last start.
        {1000ms, false},
        {1402ms, true},
    };
    FlagRefreshGate gate;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after_t0.count());
        EXPECT_EQ(gate.admit(t0 + s.after_t0), s.admitted);
    }
}

}  // namespace
}  // namespace dudovevo
