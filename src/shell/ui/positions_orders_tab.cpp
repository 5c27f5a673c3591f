#include <imgui.h>

#include <algorithm>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {
namespace {

// Puts the cursor so that a button with `label` ends at the right edge of the row.
void align_right(const char* label) {
    const float width = ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
}

void side_text(bool is_long, const FramePalette& palette) {
    strong_text(is_long ? "LONG" : "SHORT", is_long ? palette.profit : palette.sells);
}

}  // namespace

void positions_orders_tab(DudovevoApp& app, const std::vector<PositionRow>& positions,
                          const std::vector<OrderRow>& orders, const FramePalette& palette,
                          const InstrumentCatalog::List& instruments, TradesWindowActions& actions) {
    ImGui::TextUnformatted("Позиции");
    if (positions.empty()) coloured_text("нет открытых позиций", palette.dimmed_text);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const PositionRow& position = positions[i];
        ImGui::PushID(static_cast<int>(i));
        side_text(position.is_long, palette);
        ImGui::SameLine();
        ImGui::TextUnformatted(position_label(position).c_str());
        if (const auto column = close_column_for(position, app.columns)) {
            align_right("Закрыть");
            if (ImGui::SmallButton("Закрыть")) actions.close_column = *column;
            item_hover("по рынку");
        }
        ImGui::PopID();
    }
    ImGui::Dummy({0.0f, 6.0f});
    separator_line(palette.grid);

    ImGui::TextUnformatted("Открытые ордера");
    align_right("Отменить все");
    ImGui::BeginDisabled(orders.empty());
    if (ImGui::SmallButton("Отменить все")) actions.cancel_all = true;
    ImGui::EndDisabled();
    if (orders.empty()) coloured_text("нет открытых ордеров", palette.dimmed_text);
    ImGui::PushID("orders");
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const OrderRow& order = orders[i];
        ImGui::PushID(static_cast<int>(i));
        side_text(order_is_long(order.side), palette);
        ImGui::SameLine();
        ImGui::TextUnformatted(order_label(order).c_str());
        align_right("Отменить");
        if (ImGui::SmallButton("Отменить")) actions.cancel_order = order;
        ImGui::PopID();
    }
    ImGui::PopID();
    ImGui::Dummy({0.0f, 6.0f});
    separator_line(palette.grid);

    ImGui::TextUnformatted("Размер ордера");
    order_size_lines(app, instruments, palette);
}

}  // namespace dudovevo
