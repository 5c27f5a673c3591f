/*
 * Checks that the millisecond clock agrees with the system clock and that a UTC offset given as
 * text becomes whole hours, with 3 as the answer for whatever cannot be used. The parser is tried
 * directly on texts and then through the VN_TZ environment variable. That variable is shared by
 * the whole process, so a guard puts it back after the test.
 */
#include "core/clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace dudovevo {
namespace {

std::int64_t system_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(NowMs, FollowsTheWallClock) {
    // Taking a system reading on each side needs no tolerance, but assumes the wall clock is not
    // set back between them.
    std::int64_t before = system_ms();
    std::int64_t now = now_ms();
    std::int64_t after = system_ms();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_GT(now, 1'600'000'000'000);  // milliseconds, not seconds or microseconds
    EXPECT_LT(now, 10'000'000'000'000);
}

TEST(UtcOffsetHoursFrom, Cases) {
    struct Case {
        const char* value;
        std::int64_t expected;
    };
    const Case cases[] = {
        {nullptr, 3},
        {"", 3},
        {"   ", 3},
        {"0", 0},
        {"5", 5},
        {"-5", -5},
        {"+5", 5},
        {"05", 5},
        {" 7 ", 7},
        {"\t-2\t", -2},
        {"14", 14},
        {"-12", -12},
        // Not an offset anyone lives at, or would overflow the hour arithmetic.
        {"15", 3},
        {"-13", 3},
        {"99999999999999999999", 3},
        // Not an integer.
        {"5.5", 3},
        {"abc", 3},
        {"5h", 3},
        {"1 2", 3},
        {"0x5", 3},
        {"+", 3},
        {"-", 3},
        {"+-5", 3},
        {"--5", 3},
        {"++5", 3},
        {"UTC+3", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : std::string("\"") + c.value + "\"");
        EXPECT_EQ(utc_offset_hours_from(c.value), c.expected);
    }
}

// Restores VN_TZ however the test ends.
class VnTzGuard {
  public:
    VnTzGuard() {
        if (const char* v = std::getenv("VN_TZ")) saved_ = v;
    }
    ~VnTzGuard() {
        if (saved_) {
            setenv("VN_TZ", saved_->c_str(), 1);
        } else {
            unsetenv("VN_TZ");
        }
    }

  private:
    // Empty means the variable was not set at all, which the destructor restores by unsetting it
    // rather than by writing an empty text.
    std::optional<std::string> saved_;
};

TEST(LocalUtcOffsetHours, ReadsVnTz) {
    VnTzGuard guard;
    ASSERT_EQ(setenv("VN_TZ", "-4", 1), 0);
    EXPECT_EQ(local_utc_offset_hours(), -4);
    // Changing the variable between calls also shows that it is read anew each time and not
    // remembered.
    ASSERT_EQ(setenv("VN_TZ", "nonsense", 1), 0);
    EXPECT_EQ(local_utc_offset_hours(), 3);
    ASSERT_EQ(unsetenv("VN_TZ"), 0);
    EXPECT_EQ(local_utc_offset_hours(), 3);
}

}  // namespace
}  // namespace dudovevo
