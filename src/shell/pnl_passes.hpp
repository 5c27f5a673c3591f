#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "account/shared_rows.hpp"
#include "market/order_row.hpp"
#include "market/vornex_fill.hpp"
#include "shell/trades_model.hpp"
#include "trading/vornex_poll_tasks.hpp"

namespace dudovevo {

struct DudovevoApp;

// While "Финрез" is open and its last pass is more than 20 s old: one refresh task per switched-on
// connected connection, and the Vornex account refresh of every switched-on Vornex connection while
// its session is live. `now_mono_ms` is on the monotonic clock.
void start_finrez_pass(DudovevoApp& app, std::int64_t now_ms, std::int64_t now_mono_ms);

// While the closed-trades tab is shown and the last pass is more than 15 s old: a load of every
// connected connection not asked in the last 60 s, and the Vornex fills while the session is live.
void start_trade_history_pass(DudovevoApp& app, std::int64_t now_ms, std::int64_t now_mono_ms);

// The trades window's requests of this frame, after every window: close, cancel, then cancel all.
void apply_trades_window_actions(DudovevoApp& app, const TradesWindowActions& actions,
                                 const std::vector<OrderRow>& orders);

// One load of the Vornex fills: the window's list is replaced, and marked loaded, only when the venue
// sent a list; anything else leaves both as they were.
boost::asio::awaitable<void> load_vornex_fills(VornexTradeHistoryJob job,
                                               std::shared_ptr<SharedRows<VornexFill>> fills,
                                               std::shared_ptr<std::atomic<bool>> loaded);

// The monotonic clock in ms, for the pass timers.
std::int64_t monotonic_ms();

}  // namespace dudovevo
