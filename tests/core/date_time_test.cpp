/*
 * Checks the conversions between calendar dates, millisecond timestamps and text: day counts from
 * 1970, a short local form, time values found in JSON, and dates typed by hand. Offsets are passed
 * in as whole hours, so the results do not depend on the zone of the machine. Unusable input gives
 * 0 from the JSON reader but no value from the typed-date reader.
 */
#include "core/date_time.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace dudovevo {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(DaysFromCivil, KnownDatesAndFarYears) {
    struct Case {
        std::int64_t y, m, d, days;
    };
    // Days count from 1 January 1970, so the day before is -1. A year, month or day at the end of
    // the 64-bit range drives the result to the limit on its own side instead of overflowing.
    const Case cases[] = {
        {1970, 1, 1, 0},      {1969, 12, 31, -1}, {2000, 3, 1, 11'017},  {2024, 2, 29, 19'782},
        {kMax, 12, 31, kMax}, {kMin, 1, 1, kMin}, {2024, 1, kMax, kMax}, {2024, kMin, 1, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(days_from_civil(c.y, c.m, c.d), c.days);
    }
}

TEST(FormatLocalDatetime, FloorsBeforeTheEpochAndAppliesTheOffset) {
    struct Case {
        std::int64_t ms, offset;
        const char* text;
    };
    // Time is rounded down to the minute, so -1 ms belongs to 23:59 of the day before; cutting
    // towards zero would show 00:00 on 1 January. The year is printed as a non-negative remainder
    // of 100: kMin lies in the year -292275055, shown as 45.
    const Case cases[] = {
        {0, 0, "01.01.70 00:00"},
        {-1, 0, "31.12.69 23:59"},
        {0, 3, "01.01.70 03:00"},
        {1'709'251'199'999, 0, "29.02.24 23:59"},
        {1'709'251'199'999, -5, "29.02.24 18:59"},
        // Far moments and offsets saturate instead of wrapping.
        {kMax, kMax, "17.08.94 07:12"},
        {kMin, kMin, "16.05.45 16:47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(format_local_datetime(c.ms, c.offset), c.text);
    }
}

TEST(JsonTimeMs, ScalesNumbersAndReadsDateTexts) {
    struct Case {
        const char* json;
        std::int64_t ms;
    };
    // The unit is judged by size, so 1700000000 in seconds and its longer forms in milliseconds,
    // microseconds and nanoseconds all give the same moment. 100000000000 still counts as seconds
    // and is multiplied by 1000. Numbers inside texts follow the same rule, and a date needs at
    // least hours and minutes. With +0530, 12:30:15 becomes 07:00:15 UTC.
    const Case cases[] = {
        {"1700000000", 1'700'000'000'000},
        {"1700000000000", 1'700'000'000'000},
        {"1700000000000000", 1'700'000'000'000},
        {"1700000000000000000", 1'700'000'000'000},
        {"100000000000", 100'000'000'000'000},
        {"\"1700000000\"", 1'700'000'000'000},
        {"\"1700000000000\"", 1'700'000'000'000},
        {"\"1700000000000000\"", 1'700'000'000'000},
        {"\"1700000000000000000\"", 1'700'000'000'000},
        {"1.5", 1500},
        {"-2", -2000},
        {"1e300", kMax},  // far beyond the range: saturates
        {"-1e300", kMin},
        {"\"nan\"", 0},
        {"\"2024-03-01T12:30:15.5Z\"", 1'709'296'215'500},
        {"\"2024-03-01 12:30\"", 1'709'296'200'000},
        {"\"2024-03-01T12:30:15ZZ\"", 1'709'296'215'000},
        // The zone is applied, east earlier and west later in UTC.
        {"\"2024-03-01T12:30:15+03:00\"", 1'709'285'415'000},
        {"\"2024-03-01T12:30:15-03:00\"", 1'709'307'015'000},
        {"\"2024-03-01T12:30:15+0530\"", 1'709'276'415'000},
        {"\"2024-03-01T12:30:15+03\"", 1'709'285'415'000},
        {"\"2024-03-01T12:30:15+3x\"", 0},
        {"\"2024-03-01T12:30:15+\"", 0},
        {"\"2024-03-01\"", 0},
        {"\"2024-03T12:30\"", 0},
        {"\"2024-03-01T12\"", 0},
        {"\"2024-03-01T:30\"", 0},
        {"\"2024-03-01T12:30:xx\"", 0},
        {"\"2024-03-01T12:30:15:99\"", 1'709'296'215'000},
        {"\"9223372036854775807-12-31T23:59:59\"", kMax},
        {"\"2024-03-01T9223372036854775807:00\"", kMax},
        {"\"99999999999999999999-01-01T00:00\"", 0},
        {"null", 0},
        {"true", 0},
        {"{}", 0},
        {"[1]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json_time_ms(boost::json::parse(c.json)), c.ms);
    }
    EXPECT_EQ(json_time_ms(nullptr), 0);
}

TEST(SplitDateInput, LocalMidnightOfTypedDates) {
    // Supplies the year when none is typed, so "05.06" means 5 June 2023.
    constexpr std::int64_t kNow = 1'700'000'000'000;  // a day in 2023
    struct Case {
        const char* text;
        std::int64_t offset;
        std::optional<std::int64_t> ms;
    };
    // Local midnight of 1 March 2024 at offset 3 is 1'709'251'200'000 - 10'800'000 =
    // 1'709'240'400'000, which is 21:00 UTC on 29 February. A day up to 31 is accepted in a
    // shorter month and runs on into the next, while day 32 and month 13 are refused. Unlike the
    // JSON reader, this one gives no value on overflow rather than the limit.
    const Case cases[] = {
        {"01.03.2024", 3, 1'709'240'400'000},
        {"1/3/24", 3, 1'709'240'400'000},
        {" 1 - 3 - 2024 ", 3, 1'709'240'400'000},
        {"05.06", 3, 1'685'912'400'000},
        {"31.02.2024", 3, 1'709'326'800'000},  // 2 March, local midnight
        {"32.01.2024", 3, std::nullopt},
        {"01.13.2024", 3, std::nullopt},
        {"01.03.", 3, std::nullopt},
        {"", 3, std::nullopt},
        {"1.2.3.4", 3, std::nullopt},
        {"a.2.2024", 3, std::nullopt},
        {"1.1.9223372036854775807", 0, std::nullopt},
        {"1.1.99999999999999999999", 0, std::nullopt},
        {"1.1.2024", kMax, std::nullopt},
        {"1.1", kMax, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_date_input(c.text, c.offset, kNow), c.ms);
    }
}

}  // namespace
}  // namespace dudovevo
