#include <imgui.h>

#include <array>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/settings_tabs.hpp"

namespace dudovevo {
namespace {

struct TabEntry {
    const char* label;
    void (*body)(DudovevoApp&, const FramePalette&);
};

// In `SettingsTab` order.
constexpr std::array<TabEntry, 7> kTabs = {{
    {"Подключения###connections", connections_tab},
    {"Прокси###proxies", proxies_tab},
    {"Отображение###display", display_tab},
    {"Торговля###trading", trading_tab},
    {"Праздники###holidays", holidays_tab},
    {"Горячие клавиши###hotkeys", hotkeys_settings_tab},
    {"Аккаунт###account", account_tab},
}};

}  // namespace

void settings_window(DudovevoApp& app, const FramePalette& palette) {
    ImGui::SetNextWindowPos({kSettingsX, kSettingsY}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({kSettingsWidth, kSettingsHeight}, ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Настройки###settings", &app.settings_open, ImGuiWindowFlags_NoCollapse)) {
        // The tab shown last frame; a `settings_tab` that differs from it was asked for from outside
        // (the side panel, a refusal that points to the settings) and is selected; otherwise the user's
        // click decides.
        ImGuiStorage& storage = *ImGui::GetStateStorage();
        const ImGuiID shown_key = ImGui::GetID("##shown_tab");
        const bool requested = storage.GetInt(shown_key, -1) != app.settings_tab;
        if (ImGui::BeginTabBar("##tabs")) {
            for (int i = 0; i < static_cast<int>(kTabs.size()); ++i) {
                const ImGuiTabItemFlags flags =
                    (requested && i == app.settings_tab) ? ImGuiTabItemFlags_SetSelected : 0;
                if (ImGui::BeginTabItem(kTabs[static_cast<std::size_t>(i)].label, nullptr, flags)) {
                    if (!requested) app.settings_tab = i;
                    storage.SetInt(shown_key, i);
                    if (ImGui::BeginChild("##body")) kTabs[static_cast<std::size_t>(i)].body(app, palette);
                    ImGui::EndChild();
                    ImGui::EndTabItem();
                }
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::End();
}

}  // namespace dudovevo
