#include "shell/ui/update_frame.hpp"

#include <imgui.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "shell/account_actions.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/column_leverage.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/hotkey_dispatch.hpp"
#include "shell/pnl_passes.hpp"
#include "shell/shabbat.hpp"
#include "shell/ui/bottom_bar.hpp"
#include "shell/ui/columns_area.hpp"
#include "shell/ui/community_window.hpp"
#include "shell/ui/halloween_decorations.hpp"
#include "shell/ui/log_window.hpp"
#include "shell/ui/pnl_windows.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/side_panel.hpp"
#include "shell/ui/support_window.hpp"
#include "shell/ui/top_bar.hpp"
#include "shell/ui/ui_style.hpp"
#include "shell/ui/update_window.hpp"
#include "shell/vornex_poll.hpp"
#include "trading/refresh_task.hpp"
#include "venues/instrument_task.hpp"

namespace dudovevo {

void update_frame(DudovevoApp& app, const FrameInput& input) {
    save_theme_if_changed(app);
    // Refresh timers first: whom to refresh now, the Vornex poll with them (its tasks join here).
    for (const LadderColumn& column : app.columns) {
        const auto client = app.trading.connection_clients.find(column.connection_id);
        if (client != app.trading.connection_clients.end()) note_traded_symbol(client->second, column.symbol);
    }
    const bool flag_taken = take_refresh_request(*app.refresh_requested);
    if (start_due_refreshes(app.trading, std::chrono::steady_clock::now(), flag_taken,
                            app.vornex_refresh_requested, app.connections)) {
        app.vornex_refresh_requested = false;
        start_vornex_poll(app);
    }
    const std::int64_t now = now_ms();
    update_shabbat(app, now);
    start_finrez_pass(app, now, monotonic_ms());
    start_trade_history_pass(app, now, monotonic_ms());
    // Lists load in tasks; the frame only starts them, once per venue and run.
    start_vornex_instrument_load(app.runtime, app.instrument_requests, app.log, app.instruments);
    start_instrument_loads(app.runtime, app.instrument_requests, app.connections, app.log, app.instruments);
    // Before anything is drawn: a key's effect shows in this very frame.
    dispatch_hotkeys(app, input, [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); });

    // Copies first, then drawing without any lock held.
    const FramePalette palette = build_frame_palette(app.theme);
    apply_palette_to_style(palette);
    const std::vector<std::string> log_lines = app.log->lines();
    const std::string last_log_line = log_lines.empty() ? std::string() : log_lines.back();
    const auto catalogue = app.instruments->snapshot();
    const std::vector<OrderRow> orders = app.orders->copy();
    const std::vector<PositionRow> positions = app.positions->copy();

    if (!app.top_panel_hidden) top_bar(app, palette);
    bottom_bar(app, palette, now, last_log_line);
    forget_spent_password(app);
    if (app.settings_open) settings_window(app, palette);
    if (app.log_open) log_window(app, palette, log_lines);
    if (app.help_open) help_window(app, palette);
    show_update_window(app, palette);
    finrez_window_frame(app, palette, now);
    TradesWindowActions trades_actions;
    trades_window_frame(app, palette, *catalogue, orders, positions, trades_actions);
    apply_trades_window_actions(app, trades_actions, orders);
    side_panel(app, palette);
    // After the windows, which may delete a connection and its columns: the results must match the
    // columns they are applied to. The area never rises above the floating windows.
    std::vector<ColumnUiResult> results;
    columns_area(app, palette, *catalogue, orders, positions, results);
    apply_column_results(app, results);
    column_housekeeping(app);
    sync_column_leverage(app);
    // After the columns area, so the chat panel lies over its right edge.
    show_community_panel(app, palette);
    show_support_window(app, palette);

    // Preferences change only in the windows above; saving here writes them in the frame they changed.
    save_prefs_if_changed(app);

    if (app.halloween_mode) {
        draw_halloween_decorations(*ImGui::GetForegroundDrawList(), ImGui::GetIO().DisplaySize,
                                   ImGui::GetTime());
    }
}

}  // namespace dudovevo
