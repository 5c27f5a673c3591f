/*
 * Checks when the periodic profit and trade history passes start, what the trades window's actions
 * turn into, and how loaded fills replace the ones shown. The pass tests hand in the clock values
 * themselves and read the time noted for the last pass, so they never wait. The action test uses
 * the recorded jobs of the order fixture, and the fills test runs the loading task against queued
 * server responses.
 */
#include "shell/pnl_passes.hpp"

#include <gtest/gtest.h>

#include "shell/dudovevo_app.hpp"
#include "shell/order_test_fixture.hpp"
#include "trading/vornex_web_fixture.hpp"

namespace dudovevo {
namespace {

class PnlPassesTest : public OrderActionTest {};

TEST_F(PnlPassesTest, FinrezPassRunsWhileOpenEveryTwentySecondsOrAtOnceAfterAChange) {
    start_finrez_pass(app_, 1'000'000, 50'000);
    EXPECT_FALSE(app_.finrez_refreshed_at);  // closed: nothing
    app_.finrez_open = true;
    start_finrez_pass(app_, 1'000'000, 50'000);
    EXPECT_EQ(app_.finrez_refreshed_at, 50'000);
    start_finrez_pass(app_, 1'000'000, 70'000);
    EXPECT_EQ(app_.finrez_refreshed_at, 50'000);  // 20 s are not more than 20 s
    // 70,001 - 50,000 is 20,001 ms, the first value past the limit.
    start_finrez_pass(app_, 1'000'000, 70'001);
    EXPECT_EQ(app_.finrez_refreshed_at, 70'001);
    app_.finrez_refreshed_at.reset();  // what a settings change does
    // Only 1 ms after the previous pass, yet it runs, because an empty time counts as due.
    start_finrez_pass(app_, 1'000'000, 70'002);
    EXPECT_EQ(app_.finrez_refreshed_at, 70'002);
}

TEST_F(PnlPassesTest, TradeHistoryPassOnlyOnTheClosedTradesTab) {
    start_trade_history_pass(app_, 1'000'000, 50'000);
    EXPECT_FALSE(app_.trade_history_passes.last_pass_mono_ms);
    app_.trades_open = true;
    app_.trades_filter.tab = 1;
    start_trade_history_pass(app_, 1'000'000, 50'000);
    // The window is open here but on another tab, so an open window alone doesn't start the pass.
    EXPECT_FALSE(app_.trade_history_passes.last_pass_mono_ms);
    app_.trades_filter.tab = 0;
    start_trade_history_pass(app_, 1'000'000, 50'000);
    EXPECT_EQ(app_.trade_history_passes.last_pass_mono_ms, 50'000);
}

TEST_F(PnlPassesTest, WindowActionsInOrderAfterTheWindows) {
    app_.connections = {connection(1, "binance_usdm", "Main")};
    connect(1, "binance_usdm");
    add_column(1, "binance_usdm", "BTCUSDT");
    PositionRow position;
    position.symbol = "BTCUSDT";
    position.size = 1;
    position.close_size = 1;
    position.connection_id = 1;
    position.is_long = true;
    app_.positions->append(position);
    OrderRow single = new_order_row(1, "77", "BTCUSDT", true, 100, 1);
    OrderRow pending = new_order_row(1, "pending-1700000000000", "BTCUSDT", false, 110, 1);
    OrderRow resting = new_order_row(1, "88", "BTCUSDT", false, 120, 1);

    // All three actions are set at once. The expected ids show that the single cancel goes before
    // the list: 77 first, then 88.
    TradesWindowActions actions;
    actions.close_column = 0;
    actions.cancel_order = single;
    actions.cancel_all = true;
    // The rows to cancel are passed in, not looked up: app_.orders holds none of them in this
    // test.
    apply_trades_window_actions(app_, actions, {resting, pending});
    ASSERT_EQ(closed_.size(), 1U);
    ASSERT_EQ(cancelled_.size(), 2U);  // the placeholder is passed on and skipped by the cancel
    EXPECT_EQ(cancelled_[0].order_id, "77");
    EXPECT_EQ(cancelled_[1].order_id, "88");

    TradesWindowActions stale;
    // There is just one column, so index 5 is out of range. It must be ignored, which leaves the
    // count of closed positions at the 1 from before.
    stale.close_column = 5;  // the column went away in this frame
    apply_trades_window_actions(app_, stale, {});
    EXPECT_EQ(closed_.size(), 1U);
}

class PnlVornexFillsTest : public VornexWebTaskTest {
  protected:
    // Runs one load and uses up the response queued before it. The context's own fills pointer
    // stays null, since the rows go to fills_, passed separately.
    void load() {
        run(load_vornex_fills(
            {.client = context_.client, .fills = nullptr, .log = context_.log, .start_ms = 5}, fills_,
            loaded_));
    }
    std::shared_ptr<SharedRows<VornexFill>> fills_ = std::make_shared<SharedRows<VornexFill>>();
    std::shared_ptr<std::atomic<bool>> loaded_ = std::make_shared<std::atomic<bool>>(false);
};

// The four loads build on each other, as fills_ and loaded_ carry over from one to the next. The
// first response is valid JSON but an object instead of a list, so it must not count as loaded.
TEST_F(PnlVornexFillsTest, OnlyAListReplacesTheFillsAndMarksThemLoaded) {
    server_.push_response({.body = R"({"symbolId":"BTC-USDT"})"});
    load();
    EXPECT_FALSE(loaded_->load());
    server_.push_response(
        {.body =
             R"([{"symbolId":"BTC-USDT","side":"BUY_OPEN","time":7,"quantity":"1","price":"2","pnl":"0","fee":"0"}])"});
    load();
    EXPECT_TRUE(loaded_->load());
    ASSERT_EQ(fills_->copy().size(), 1U);
    server_.push_response({.status = 500, .body = "down"});
    load();
    EXPECT_EQ(fills_->copy().size(), 1U);  // a failure keeps what was shown
    server_.push_response({.body = "[]"});
    load();
    EXPECT_TRUE(fills_->copy().empty());  // an empty list is an answer: no trades, not loading
    EXPECT_TRUE(loaded_->load());
}

}  // namespace
}  // namespace dudovevo
