/*
 * Checks that placeholder order ids stay distinct when the clock gives no help. The fixture pins
 * the wall clock to one millisecond, so two ids can differ only in the digits after the timestamp.
 */
#include "trading/placeholder_id.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.hpp"

namespace dudovevo {
namespace {

std::int64_t pinned_clock() { return 1700000000123; }

class PlaceholderIdTest : public ::testing::Test {
  protected:
    void SetUp() override { set_wall_clock(pinned_clock); }
    void TearDown() override { set_wall_clock(nullptr); }
};

TEST_F(PlaceholderIdTest, TwoInOneMillisecondDiffer) {
    const std::string first = placeholder_order_id();
    const std::string second = placeholder_order_id();
    EXPECT_NE(first, second);
    for (const std::string& id : {first, second}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(id.starts_with("pending-1700000000123-"));
        const std::string count = id.substr(std::string("pending-1700000000123-").size());
        ASSERT_FALSE(count.empty());
        EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos);
    }
}

TEST_F(PlaceholderIdTest, DistinctAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::vector<std::string>> made(kThreads);
    {
        // Leaving the inner block destroys the jthreads, which joins them before the ids are
        // gathered.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&made, t] {
                // Each thread appends only to its own inner vector and the outer one is sized
                // beforehand, so no lock is needed.
                for (int i = 0; i < kEach; ++i) made[t].push_back(placeholder_order_id());
            });
    }
    std::set<std::string> all;
    for (const auto& ids : made) all.insert(ids.begin(), ids.end());
    // A set drops duplicates, so one repeated id would leave fewer than 4 * 200 = 800.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace dudovevo
