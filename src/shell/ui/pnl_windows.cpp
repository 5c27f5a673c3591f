#include "shell/ui/pnl_windows.hpp"

#include <imgui.h>

#include "pnl/finrez_file.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/finrez_window.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {

void finrez_window_frame(DudovevoApp& app, const FramePalette& palette, std::int64_t now_ms) {
    if (!app.finrez_open) return;
    const auto summaries = app.finrez_summaries->copy();
    bool changed = false;
    ImGui::SetNextWindowSize({760.0f, 420.0f}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Финрез###finrez", &app.finrez_open, ImGuiWindowFlags_NoCollapse)) {
        finrez_window(app, palette, summaries, now_ms, changed);
    }
    ImGui::End();
    if (!changed) return;
    save_finrez_settings(app.finrez_settings, app.log);
    app.finrez_refreshed_at.reset();
}

void trades_window_frame(DudovevoApp& app, const FramePalette& palette,
                         const InstrumentCatalog::List& instruments, const std::vector<OrderRow>& orders,
                         const std::vector<PositionRow>& positions, TradesWindowActions& actions) {
    if (!app.trades_open) return;
    ImGui::SetNextWindowSize({1120.0f, 520.0f}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Ваши сделки###trades", &app.trades_open, ImGuiWindowFlags_NoCollapse)) {
        trades_window(app, positions, orders, palette, instruments, actions);
    }
    ImGui::End();
}

}  // namespace dudovevo
