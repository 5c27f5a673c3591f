/*
 * Draws one line with the reset button, a button that undoes the reset, the totals and the pager.
 * app.trades_reset_ms carries the state between frames: zero means no reset, and both buttons save
 * the new value at once. The totals and rows arrive ready in the view.
 */
#include <imgui.h>

#include "core/date_time.hpp"
#include "pnl/trade_text.hpp"
#include "pnl/trades_reset.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {

void trades_reset_control(DudovevoApp& app, std::int64_t now_ms, const ClosedTradesView& view,
                          const FramePalette& palette) {
    if (ImGui::SmallButton("Сбросить все")) {
        app.trades_reset_ms = now_ms;
        save_trades_reset(app.trades_reset_ms, app.log);
    }
    item_hover("скрыть все сделки, закрытые до этого момента");
    // Tested after the assignment above, so the undo button appears in the very frame of the reset
    // click.
    if (app.trades_reset_ms > 0) {
        ImGui::SameLine();
        const std::string moment = format_local_datetime(app.trades_reset_ms, app.utc_offset_hours);
        if (ImGui::SmallButton("показать все")) {
            app.trades_reset_ms = 0;
            save_trades_reset(0, app.log);
        }
        item_hover("сброшено " + moment);
    }
    ImGui::SameLine();
    ImGui::TextUnformatted("Чистая прибыль:");
    ImGui::SameLine();
    // A net total of exactly zero takes the profit colour.
    strong_text(fixed_text(view.net_total, 2), view.net_total >= 0 ? palette.profit : palette.sells);
    ImGui::SameLine();
    ImGui::TextUnformatted(("Комиссия: " + fixed_text(view.fee_total, 2)).c_str());
    ImGui::SameLine();
    closed_trades_pager(app.trades_filter, view.pages, view.rows, app.connections, app.utc_offset_hours,
                        app.log);
}

}  // namespace dudovevo
