/*
 * Draws the settings tab for the colour theme and the ladder view. The theme's keys drive the
 * colour rows, each with a label, a swatch and a text field. Typed values go into local copies
 * that are rebuilt from the theme every frame and reach app.theme only on Enter, so abandoned
 * typing simply disappears. The ladder section is left to ladder_view_settings.
 */
#include <imgui.h>
#include <imgui_stdlib.h>

#include <array>
#include <string>
#include <string_view>

#include "shell/dudovevo_app.hpp"
#include "shell/theme.hpp"
#include "shell/ui/ladder_view_section.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"

namespace dudovevo {
namespace {

struct ColourLabel {
    std::string_view key;
    std::string_view label;
};

constexpr std::array<ColourLabel, 19> kColourLabels = {{
    {"bg", "Фон"},
    {"bg2", "Фон панелей"},
    {"top_panel", "Верхняя и нижняя панели"},
    {"top_text", "Текст панелей"},
    {"header", "Заголовки и кнопки"},
    {"text", "Текст"},
    {"buys", "Покупки"},
    {"sells", "Продажи"},
    {"best_ask", "Лучшая цена продажи"},
    {"best_bid", "Лучшая цена покупки"},
    {"cluster_buy", "Кластер покупок"},
    {"cluster_sell", "Кластер продаж"},
    {"asks", "Заявки на продажу"},
    {"bids", "Заявки на покупку"},
    {"volume", "Объём"},
    {"big_volume", "Крупный объём"},
    {"profit", "Прибыль"},
    {"loss", "Убыток"},
    {"grid", "Сетка"},
}};

// "bg" becomes "Фон (bg)"; a key missing from the table is shown by itself, so a new theme key
// still gets a usable row.
std::string colour_label(std::string_view key) {
    for (const ColourLabel& c : kColourLabels) {
        if (c.key == key) return std::string(c.label) + " (" + std::string(key) + ")";
    }
    return std::string(key);
}

}  // namespace

void display_tab(DudovevoApp& app, const FramePalette& palette) {
    collapsible_section("Цветовая тема", "theme", palette, [&] {
        settings_row("Название темы", palette);
        std::string name = app.theme.name;
        ImGui::SetNextItemWidth(200.0f);
        // Taken on Enter: the file is written when the theme changes, not at every key.
        if (ImGui::InputText("##theme_name", &name, ImGuiInputTextFlags_EnterReturnsTrue))
            app.theme.name = name;
        hint_text(
            "цвет — # и восемь шестнадцатеричных цифр: красный, зелёный, синий, непрозрачность; Enter "
            "применяет",
            palette);
        separator_line(palette.grid);

        for (const std::string_view key : theme_app_keys()) {
            // The id is built from both ends of the key because a string_view need not end in a
            // zero byte. It also keeps the "##hex" fields of the rows apart.
            ImGui::PushID(key.data(), key.data() + key.size());
            const Rgba colour = theme_colour(app.theme, key);
            settings_row(colour_label(key), palette);
            // The swatch leaves out the opacity, which can be seen only in the text field.
            paint_colour_box({colour.r, colour.g, colour.b}, false, ImGui::GetFrameHeight(), palette);
            // A thin frame keeps a swatch visible when it has the background's own colour.
            ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                im_colour(palette.grid), 3.0f);
            ImGui::SameLine(0.0f, 8.0f);
            std::string text = colour_text(colour);
            ImGui::SetNextItemWidth(120.0f);
            if (ImGui::InputText("##hex", &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
                // Text that does not parse is dropped, and the field returns to the current
                // colour.
                if (auto parsed = parse_colour_text(text)) app.theme.app[std::string(key)] = *parsed;
            }
            ImGui::PopID();
        }
        separator_line(palette.grid);
        // Replaces the whole theme, its name included. The rows above are already drawn, so they
        // show the new colours from the next frame.
        if (ImGui::Button("Тема по умолчанию")) app.theme = default_theme();
    });
    collapsible_section("Стакан и лента", "ladder_view", palette,
                        [&] { ladder_view_settings(palette, app.ladder_view); });
}

}  // namespace dudovevo
