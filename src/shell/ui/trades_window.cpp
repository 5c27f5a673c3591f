/*
 * Draws two clickable titles that act as tabs, then the body of the chosen one, with
 * app.trades_filter.tab keeping the choice between frames. A click is stored before the body is
 * picked, so the new tab shows in the same frame.
 */
#include <imgui.h>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/trades_views.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {

void trades_window(DudovevoApp& app, const std::vector<PositionRow>& positions,
                   const std::vector<OrderRow>& orders, const FramePalette& palette,
                   const InstrumentCatalog::List& instruments, TradesWindowActions& actions) {
    TradesFilter& filter = app.trades_filter;
    ImGui::PushFont(ui_font(UiFont::Label));
    const std::string second = positions_orders_title(positions.size(), orders.size());
    // Measured while the label font is pushed. Without an explicit width a Selectable would take
    // the whole row and leave no room for the second title.
    const float first_width = ImGui::CalcTextSize("Закрытые сделки").x;
    const float second_width = ImGui::CalcTextSize(second.c_str()).x;
    if (ImGui::Selectable("Закрытые сделки", filter.tab == 0, 0, {first_width, 0})) filter.tab = 0;
    ImGui::SameLine();
    if (ImGui::Selectable(second.c_str(), filter.tab == 1, 0, {second_width, 0})) filter.tab = 1;
    ImGui::PopFont();
    ImGui::Dummy({0.0f, 6.0f});
    separator_line(palette.grid);
    if (filter.tab == 0) {
        closed_trades_tab(app, palette, instruments);
    } else {
        positions_orders_tab(app, positions, orders, palette, instruments, actions);
    }
}

}  // namespace dudovevo
