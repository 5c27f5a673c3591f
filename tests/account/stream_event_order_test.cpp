#include "account/stream_event_order.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

TEST(StreamEventOrderTest, ALateCopyOfAnOlderEventIsRefused) {
    const struct {
        const char* subject;
        std::int64_t event_ms;
        int stage;
        bool admitted;
    } steps[] = {
        {"o1", 100, 0, true},   // NEW
        {"o1", 100, 0, true},   // the same event from the other socket
        {"o1", 200, 2, true},   // FILLED
        {"o1", 100, 0, false},  // the other socket's NEW, late
        {"o1", 200, 0, false},  // a NEW of the same moment does not undo the fill
        {"o1", 200, 2, true},   // the other socket's FILLED
        {"o2", 50, 0, true},    // other subjects keep their own time
        {"o1", 0, 0, true},     // an event without a time cannot be judged
    };
    StreamEventOrder seen;
    int index = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(seen.admit(s.subject, s.event_ms, s.stage), s.admitted);
    }
}

TEST(StreamEventOrderTest, TheOldestSubjectIsForgottenWhenTheTableIsFull) {
    StreamEventOrder seen;
    for (std::size_t i = 0; i < StreamEventOrder::kMaxSubjects; ++i)
        ASSERT_TRUE(seen.admit("o" + std::to_string(i), 1000 + static_cast<std::int64_t>(i)));
    EXPECT_TRUE(seen.admit("fresh", 999'999));
    EXPECT_TRUE(seen.admit("o0", 1));   // forgotten: judged afresh
    EXPECT_FALSE(seen.admit("o5", 1));  // still known
}

}  // namespace
}  // namespace dudovevo
