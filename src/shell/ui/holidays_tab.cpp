/*
 * Draws the settings section with the two holiday switches. The checkboxes write straight into
 * `app`, and nothing here acts on the new values. Whether the Sabbath rule applies now is read
 * from a separate flag, so the note beside the box need not change in the frame of the click.
 */
#include <imgui.h>

#include <string>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {

void holidays_tab(DudovevoApp& app, const FramePalette& palette) {
    collapsible_section("Праздники", "holidays", palette, [&] {
        settings_row("Шабат", palette);
        ImGui::Checkbox("##shabbat", &app.shabbat_mode);
        if (app.shabbat_in_force) {
            ImGui::SameLine(0.0f, 8.0f);
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(im_colour(palette.big_volume)),
                               "сейчас действует");
        }
        // Only the plus sign is added, as a negative number brings its own: 3 gives "+3", 0 gives
        // "+0" and -5 gives "-5".
        const std::string offset =
            (app.utc_offset_hours >= 0 ? "+" : "") + std::to_string(app.utc_offset_hours);
        hint_text("всю субботу по местному времени (UTC" + offset +
                      ") торговля и подключения запрещены; подключения отключаются, а после субботы "
                      "включаются снова те, что были включены",
                  palette);
        separator_line(palette.grid);
        settings_row("Хэллоуин", palette);
        ImGui::Checkbox("##halloween", &app.halloween_mode);
        hint_text("паутина, тыквы и летучие мыши поверх окна", palette);
    });
}

}  // namespace dudovevo
