/*
 * Draws one frame of the closed trades tab: it gathers trades from the app's stores, applies the
 * filter and time bounds, cuts one page out of the result and shows it in a scrolling grid above
 * the reset control. The filter bar runs before the view is built, so an edit counts in the same
 * frame.
 */
#include <imgui.h>

#include <algorithm>

#include "core/clock.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {
namespace {

TradeSources trade_sources(const DudovevoApp& app) {
    TradeSources sources;
    // Until the fills are marked as loaded, this member keeps its default value.
    if (app.vornex_fills_loaded->load()) sources.vornex_fills = app.vornex_fills->copy();
    sources.vornex_session_ready = app.vornex_session_live->load();
    sources.history = app.trade_history->copy();
    for (const auto& entry : app.trading.connection_clients) sources.connected_ids.push_back(entry.first);
    return sources;
}

}  // namespace

void closed_trades_tab(DudovevoApp& app, const FramePalette& palette,
                       const InstrumentCatalog::List& instruments) {
    const std::int64_t now = now_ms();
    const std::int64_t offset = app.utc_offset_hours;
    TradesFilter& filter = app.trades_filter;
    const CollectedTrades collected = collect_closed_trades(trade_sources(app), app.connections, instruments);

    // The old page number counted through a different selection, so a changed filter starts again
    // at page 0.
    if (drop_missing_connection_filter(filter, app.connections)) filter.page = 0;
    if (trades_filter_bar(filter, app.connections, palette)) filter.page = 0;
    ImGui::Dummy({0.0f, 6.0f});

    const CloseTimeBounds bounds = close_time_bounds(filter.from_text, filter.to_text, offset, now);
    const ClosedTradesView view =
        closed_trades_view(collected.trades, filter, app.trades_reset_ms, bounds.from_ms, bounds.to_ms);
    const std::vector<ClosedTrade> page(view.rows.begin() + static_cast<std::ptrdiff_t>(view.page_begin),
                                        view.rows.begin() + static_cast<std::ptrdiff_t>(view.page_end));

    // Leaves 34 px under the grid but keeps it at least 80 high: 300 px free gives 266, 100 px
    // gives 80.
    const float height = std::max(ImGui::GetContentRegionAvail().y - 34.0f, 80.0f);
    if (ImGui::BeginChild("##closed_trades", {0.0f, height}, false, ImGuiWindowFlags_HorizontalScrollbar)) {
        closed_trades_grid(page, collected, first_vornex_connection(app.connections),
                           app.vornex_session_live->load(), app.connections, palette, offset, filter);
    }
    // ImGui wants EndChild even when BeginChild returned false.
    ImGui::EndChild();
    separator_line(palette.grid);
    trades_reset_control(app, now, view, palette);
}

}  // namespace dudovevo
