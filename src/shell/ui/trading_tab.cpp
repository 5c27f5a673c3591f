/*
 * Draws the settings section with the single switch for one-way mode; the checkbox edits
 * app.one_way_mode in place, so the new value is there for whatever reads it next.
 */
#include <imgui.h>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {

void trading_tab(DudovevoApp& app, const FramePalette& palette) {
    collapsible_section("Торговля", "trading", palette, [&] {
        settings_row("Односторонний режим", palette,
                     "Для Vornex: ордер против открытой позиции сначала закрывает эту позицию");
        ImGui::Checkbox("##one_way_mode", &app.one_way_mode);
        hint_text("ордер против открытой позиции на Vornex сначала закрывает её, затем открывает новую",
                  palette);
    });
}

}  // namespace dudovevo
