#include "shell/column_leverage.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "shell/order_test_fixture.hpp"

namespace dudovevo {
namespace {

class ColumnLeverageTest : public OrderActionTest {
  protected:
    void SetUp() override {
        app_.connections = {connection(1, "binance_usdm", "Главный")};
        connect(1, "binance_usdm");
        add_column(1, "binance_usdm", "BTCUSDT");  // at 5x
    }

    // One frame's sync; the jobs it started, forgotten afterwards.
    std::vector<SetLeverageJob> frame() {
        leverage_.clear();
        sync_column_leverage(app_);
        return std::move(leverage_);
    }
};

TEST_F(ColumnLeverageTest, SendsOnlyWhatTheVenueHasNotAcceptedOneAtATime) {
    std::vector<SetLeverageJob> jobs = frame();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].symbol, "BTCUSDT");
    EXPECT_EQ(jobs[0].leverage, 5u);
    EXPECT_EQ(jobs[0].connection_id, 1u);
    EXPECT_EQ(jobs[0].sync, app_.leverage_sync);
    EXPECT_EQ(jobs[0].log, app_.log);
    EXPECT_EQ(jobs[0].client.kind(), ConnectionClientKind::Binance);

    EXPECT_TRUE(frame().empty());  // in flight
    app_.columns[0].leverage = 10;
    EXPECT_TRUE(frame().empty());  // still in flight: the change waits for the answer
    app_.columns[0].leverage = 5;
    app_.leverage_sync->finish(1, "BTCUSDT", 5, true);
    EXPECT_TRUE(frame().empty());  // 5 again

    app_.columns[0].leverage = 10;
    jobs = frame();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].leverage, 10u);
    // Refused by the venue: not again at once, so a lasting refusal is not sent every frame; a frame
    // after the gap tries again, and another value goes out at once.
    app_.leverage_sync->finish(1, "BTCUSDT", 10, false);
    EXPECT_TRUE(frame().empty());
    app_.leverage_sync->finish(1, "BTCUSDT", 10, false, LeverageSync::Clock::now() - LeverageSync::kRetryGap);
    jobs = frame();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].leverage, 10u);
    EXPECT_EQ(app_.leverage_sync->accepted(1, "BTCUSDT"), 5u);
    app_.leverage_sync->finish(1, "BTCUSDT", 10, false);
    app_.columns[0].leverage = 20;
    jobs = frame();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].leverage, 20u);
}

TEST_F(ColumnLeverageTest, ColumnsThatMayNotTradeNeverWrite) {
    struct Case {
        const char* name;
        void (*setup)(DudovevoApp&);
    };
    const Case cases[] = {
        {"view-only", [](DudovevoApp& a) { a.connections[0].view_only = true; }},
        {"Shabbat", [](DudovevoApp& a) { a.shabbat_in_force = true; }},
        {"no symbol", [](DudovevoApp& a) { a.columns[0].symbol.clear(); }},
        {"no client", [](DudovevoApp& a) { a.trading.connection_clients.clear(); }},
        {"no such connection", [](DudovevoApp& a) { a.connections.clear(); }},
        {"a venue without private trading", [](DudovevoApp& a) { a.columns[0].venue_id = "vornex"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_.columns.clear();
        app_.shabbat_in_force = false;
        SetUp();
        c.setup(app_);
        EXPECT_TRUE(frame().empty());
        EXPECT_TRUE(logged().empty());
    }
    // None of them left anything in flight.
    app_.columns.clear();
    app_.shabbat_in_force = false;
    SetUp();
    EXPECT_EQ(frame().size(), 1u);
}

}  // namespace
}  // namespace dudovevo
