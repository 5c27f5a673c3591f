/*
 * Starts the background loads behind the profit and trades windows and carries out the trades
 * window's requests. Each pass first checks that its window is open and its interval has run out,
 * then spawns detached tasks that are handed the lists to fill. Nothing here waits for them.
 * Connection starts come from planning functions working on sorted ids, while Vornex uses its own
 * client and needs a live session. Intervals are measured on the monotonic clock, and wall-clock
 * time serves only for the start of the data asked for.
 */
#include "shell/pnl_passes.hpp"

#include <algorithm>
#include <chrono>

#include "core/task.hpp"
#include "core/venue_id.hpp"
#include "pnl/finrez_pass.hpp"
#include "pnl/finrez_refresh_task.hpp"
#include "pnl/finrez_start.hpp"
#include "pnl/trade_history_task.hpp"
#include "shell/column_orders.hpp"
#include "shell/dudovevo_app.hpp"
#include "trading/vornex_poll_tasks.hpp"

namespace dudovevo {
namespace {

constexpr std::int64_t kVornexLookbackMs = 1'209'600'000;  // 14 days

bool vornex_session_usable(const DudovevoApp& app) {
    // The order matters: the client is tested first, and the session flag is read through its
    // pointer only when there is one.
    return app.vornex_client && app.vornex_session_live->load();
}

std::vector<std::uint32_t> connected_ids(const DudovevoApp& app) {
    std::vector<std::uint32_t> ids;
    for (const auto& entry : app.trading.connection_clients) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());  // the map has no order of its own
    return ids;
}

}  // namespace

// A scratch list holding a marker row tells "a list came" (even an empty one) from "nothing came".
boost::asio::awaitable<void> load_vornex_fills(VornexTradeHistoryJob job,
                                               std::shared_ptr<SharedRows<VornexFill>> fills,
                                               std::shared_ptr<std::atomic<bool>> loaded) {
    const VornexFill marker{.symbol_id = "\x01", .side = "\x01", .time = -1};
    auto scratch = std::make_shared<SharedRows<VornexFill>>();
    scratch->append(marker);
    // Replaces whatever list the caller put in the job, which is why start_trade_history_pass can
    // pass a null one. The window's list stays untouched while the load runs.
    job.fills = scratch;
    co_await vornex_trade_history_task(std::move(job));
    auto rows = scratch->copy();
    // Only the untouched marker means that nothing came. An empty list has size 0 and goes on to
    // clear the window's rows, and a single real fill differs from the marker.
    if (rows.size() == 1 && rows.front() == marker) co_return;
    fills->with_rows([&](std::vector<VornexFill>& shown) { shown = std::move(rows); });
    // Set after the rows are in place, so a reader that sees the flag does not find the list from
    // before the first load.
    loaded->store(true);
}

std::int64_t monotonic_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void start_finrez_pass(DudovevoApp& app, std::int64_t now_ms, std::int64_t now_mono_ms) {
    if (!app.finrez_open) return;
    // An empty time means no pass has run yet or the window was just toggled, so the pass starts
    // at once. Otherwise exactly 20,000 ms still waits and 20,001 runs.
    if (app.finrez_refreshed_at && now_mono_ms - *app.finrez_refreshed_at <= 20'000) return;
    // Stamped before the tasks are spawned, so the interval counts from the start of a pass and a
    // slow or failed refresh does not cause a new one every frame.
    app.finrez_refreshed_at = now_mono_ms;
    const int offset = static_cast<int>(app.utc_offset_hours);
    for (const FinrezTaskStart& start :
         finrez_pass_tasks(app.connections, connected_ids(app), app.finrez_settings, offset, now_ms)) {
        const auto client = app.trading.connection_clients.find(start.connection_id);
        // Looked up again without assuming success, since dereferencing the end iterator would be
        // undefined; a start without a client is skipped.
        if (client == app.trading.connection_clients.end()) continue;
        spawn(app.runtime, "finrez refresh",
              finrez_refresh_task(client->second, app.finrez_summaries, start.start_ms, start.connection_id))
            .detach();
    }
    if (!vornex_session_usable(app)) return;
    for (const ConnectionProfile& c : app.connections) {
        if (!c.enabled || c.exchange != stored_id(VenueId::Vornex)) continue;
        const std::int64_t start =
            std::max(finrez_start_ms(app.finrez_settings, c.id, offset, now_ms), now_ms - kVornexLookbackMs);
        spawn(app.runtime, "vornex account refresh",
              vornex_account_refresh_task(VornexAccountJob{.client = app.vornex_client,
                                                           .connection_id = c.id,
                                                           .summaries = app.finrez_summaries,
                                                           .start_ms = start}))
            .detach();
    }
}

void start_trade_history_pass(DudovevoApp& app, std::int64_t now_ms, std::int64_t now_mono_ms) {
    if (!app.trades_open || app.trades_filter.tab != 0) return;
    // Kept for the comparison below: an empty list of starts does not tell whether a pass ran, but
    // a moved timestamp does.
    const auto last_before = app.trade_history_passes.last_pass_mono_ms;
    const auto starts = trade_history_pass(app.trade_history_passes, connected_ids(app), now_mono_ms, now_ms,
                                           app.trades_reset_ms);
    for (const TradeHistoryStart& start : starts) {
        const auto client = app.trading.connection_clients.find(start.connection_id);
        if (client == app.trading.connection_clients.end()) continue;
        spawn(app.runtime, "trade history",
              trade_history_task(client->second, app.trade_history, start.start_ms, start.connection_id))
            .detach();
    }
    // The Vornex fills follow the same pass, whichever API connections were due in it.
    if (app.trade_history_passes.last_pass_mono_ms == last_before || !vornex_session_usable(app)) return;
    // The first Vornex connection is enough: the job carries the one shared client and no
    // connection id, so further ones would load the same fills again.
    const auto vornex =
        std::find_if(app.connections.begin(), app.connections.end(),
                     [](const ConnectionProfile& c) { return c.exchange == stored_id(VenueId::Vornex); });
    if (vornex == app.connections.end()) return;
    spawn(app.runtime, "vornex trade history",
          load_vornex_fills(VornexTradeHistoryJob{.client = app.vornex_client,
                                                  .fills = nullptr,
                                                  .log = app.log,
                                                  .start_ms = now_ms - kVornexLookbackMs},
                            app.vornex_fills, app.vornex_fills_loaded))
        .detach();
}

void apply_trades_window_actions(DudovevoApp& app, const TradesWindowActions& actions,
                                 const std::vector<OrderRow>& orders) {
    // Steps run in the order trades_window_steps returns them, using the order rows the caller
    // passed and not a fresh copy.
    for (const TradesWindowStep& step : trades_window_steps(actions, orders)) {
        switch (step.kind) {
            case TradesWindowStep::Kind::ClosePosition:
                // The step carries a column index, so it is checked against the present count
                // before use; a step for a column that is gone is dropped.
                if (step.column < app.columns.size()) close_column_position(app, step.column);
                break;
            case TradesWindowStep::Kind::CancelOrder: cancel_order_row(app, step.order); break;
        }
    }
}

}  // namespace dudovevo
