/*
 * Checks the weekly pause that keeps connections off during the local Saturday. The clock tests
 * feed instants around midnight to a pure function of UTC milliseconds and an hour offset. The
 * mode tests call update_shabbat with chosen times, so they never wait for the real clock: the
 * call that enters Saturday notes which connections are on and switches them off, calls in between
 * change nothing, and the call that leaves it switches the noted ones back on.
 */
#include "shell/shabbat.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_fixture.hpp"
#include "shell/connection_edits.hpp"

namespace dudovevo {
namespace {

// All times here are in milliseconds.
constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kDay = 24 * kHour;
// 2024-06-15 00:00 UTC, a Saturday.
constexpr std::int64_t kSaturdayUtc = 1'718'409'600'000;

// Local midnight at the start of that Saturday, as a UTC instant.
std::int64_t saturday_start(std::int64_t offset_hours) { return kSaturdayUtc - offset_hours * kHour; }

TEST(ShabbatClock, CoversTheWholeLocalSaturdayAtEveryOffset) {
    struct Moment {
        const char* when;
        std::int64_t from_saturday_ms;
        bool shabbat;
    };
    // The day includes its first millisecond and excludes the midnight that ends it, so the rows
    // sit directly on both sides of each edge.
    const Moment moments[] = {
        {"Friday 00:00", -kDay, false},
        {"Friday 23:59:59.999", -1, false},
        {"Saturday 00:00", 0, true},
        {"Saturday 12:00", 12 * kHour, true},
        {"Saturday 23:59:59.999", kDay - 1, true},
        {"Sunday 00:00", kDay, false},
        {"next Friday 23:59", 7 * kDay - 60'000, false},
        {"next Saturday 00:00", 7 * kDay, true},
    };
    for (std::int64_t offset : {-12, -5, 0, 3, 14}) {
        for (const Moment& m : moments) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", " + m.when);
            // With offset 3 the local Saturday starts at 1718409600000 - 10800000 = 1718398800000,
            // which is Friday 21:00 UTC. Adding the row's distance gives the instant to test.
            EXPECT_EQ(is_shabbat_time(saturday_start(offset) + m.from_saturday_ms, offset), m.shabbat);
        }
    }
}

TEST(ShabbatClock, WorksBeforeTheEpoch) {
    // 1969-12-27 00:00 UTC, a Saturday.
    constexpr std::int64_t kOldSaturday = -432'000'000;
    // The Saturday lies exactly five days before the epoch. One millisecond earlier, division that
    // rounds toward zero would still give day -5 and call Friday a Saturday; the day number has to
    // be rounded down, to -6.
    EXPECT_FALSE(is_shabbat_time(kOldSaturday - 1, 0));
    EXPECT_TRUE(is_shabbat_time(kOldSaturday, 0));
    EXPECT_TRUE(is_shabbat_time(kOldSaturday + kDay - 1, 0));
    EXPECT_FALSE(is_shabbat_time(kOldSaturday + kDay, 0));
}

ConnectionProfile connection(std::uint32_t id, bool enabled) {
    ConnectionProfile c;
    c.id = id;
    c.exchange = "binance_usdm";
    c.name = "c" + std::to_string(id);
    c.enabled = enabled;
    return c;
}

class ShabbatModeTest : public AppTest {
  protected:
    void SetUp() override {
        // Must match the offset given to saturday_ below, or the tests would miss the local
        // midnight.
        app_.utc_offset_hours = 3;
        app_.shabbat_mode = true;
        // Connection 2 is off from the start, so a restore that simply switched everything on
        // would be noticed.
        app_.connections = {connection(1, true), connection(2, false), connection(3, true)};
    }

    std::vector<std::uint32_t> switched_on() const {
        std::vector<std::uint32_t> ids;
        for (const auto& c : app_.connections) {
            if (c.enabled) ids.push_back(c.id);
        }
        return ids;
    }

    std::int64_t saturday_ = saturday_start(3);
};

TEST_F(ShabbatModeTest, SaturdayDropsEveryConnectionAndSundayRestoresThoseThatWereOn) {
    EXPECT_EQ(update_shabbat(app_, saturday_ - 60'000), ShabbatStep::None);
    EXPECT_FALSE(app_.shabbat_in_force);
    EXPECT_EQ(switched_on(), (std::vector<std::uint32_t>{1, 3}));

    EXPECT_EQ(update_shabbat(app_, saturday_), ShabbatStep::Began);
    EXPECT_TRUE(app_.shabbat_in_force);
    EXPECT_TRUE(switched_on().empty());

    // In the last millisecond the mode is still in force, but the step is reported only on a
    // change, so the result is None.
    EXPECT_EQ(update_shabbat(app_, saturday_ + kDay - 1), ShabbatStep::None);
    EXPECT_TRUE(app_.shabbat_in_force);

    EXPECT_EQ(update_shabbat(app_, saturday_ + kDay), ShabbatStep::Ended);
    EXPECT_FALSE(app_.shabbat_in_force);
    EXPECT_EQ(switched_on(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(update_shabbat(app_, saturday_ + kDay + 1), ShabbatStep::None);
}

TEST_F(ShabbatModeTest, ConnectionsCannotBeSwitchedOnWhileInForce) {
    ASSERT_EQ(update_shabbat(app_, saturday_ + kHour), ShabbatStep::Began);
    ConnectionProfile c2 = app_.connections[1];
    c2.enabled = true;
    // The edit itself is accepted; only the switch is held back, and the log line tells the user
    // why.
    ASSERT_TRUE(update_connection(app_, c2));
    EXPECT_TRUE(switched_on().empty());
    const auto lines = app_.log->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Шабат: подключения запрещены до воскресенья"), std::string::npos);

    // The one refused is not among those restored; a deleted one is not brought back.
    delete_connection(app_, 3);
    ASSERT_EQ(update_shabbat(app_, saturday_ + kDay), ShabbatStep::Ended);
    EXPECT_EQ(switched_on(), (std::vector<std::uint32_t>{1}));
}

TEST_F(ShabbatModeTest, SwitchingTheModeOffOnSaturdayEndsIt) {
    ASSERT_EQ(update_shabbat(app_, saturday_ + kHour), ShabbatStep::Began);
    app_.shabbat_mode = false;
    // It is still Saturday here. The end comes from the mode being off, and the noted connections
    // return at once.
    EXPECT_EQ(update_shabbat(app_, saturday_ + 2 * kHour), ShabbatStep::Ended);
    EXPECT_EQ(switched_on(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(update_shabbat(app_, saturday_ + 3 * kHour), ShabbatStep::None);
}

TEST_F(ShabbatModeTest, ModeSwitchedOffNeverBegins) {
    app_.shabbat_mode = false;
    EXPECT_EQ(update_shabbat(app_, saturday_ + kHour), ShabbatStep::None);
    EXPECT_FALSE(app_.shabbat_in_force);
    EXPECT_EQ(switched_on(), (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(ShabbatModeTest, EachSaturdayNotesAfresh) {
    ASSERT_EQ(update_shabbat(app_, saturday_), ShabbatStep::Began);
    ASSERT_EQ(update_shabbat(app_, saturday_ + kDay), ShabbatStep::Ended);
    app_.connections[0].enabled = false;  // the user switches 1 off during the week
    ASSERT_EQ(update_shabbat(app_, saturday_ + 7 * kDay), ShabbatStep::Began);
    ASSERT_EQ(update_shabbat(app_, saturday_ + 8 * kDay), ShabbatStep::Ended);
    // The second Saturday found only connection 3 on. Had the note from the first week been kept,
    // connection 1 would come back against the user's choice.
    EXPECT_EQ(switched_on(), (std::vector<std::uint32_t>{3}));
}

}  // namespace
}  // namespace dudovevo
