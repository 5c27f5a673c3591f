#pragma once

#include <cstdint>
#include <string>

#include "core/connections.hpp"
#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// The tabs of the settings window, by `settings_tab` index.
enum SettingsTab : int {
    kConnectionsTab = 0,
    kProxiesTab = 1,
    kDisplayTab = 2,
    kTradingTab = 3,
    kHolidaysTab = 4,
    kHotkeysTab = 5,
    kAccountTab = 6,
};

// The floating settings window, shown while `settings_open` is set.
void settings_window(DudovevoApp& app, const FramePalette& palette);

// The bodies of its tabs.
void connections_tab(DudovevoApp& app, const FramePalette& palette);
void proxies_tab(DudovevoApp& app, const FramePalette& palette);
void display_tab(DudovevoApp& app, const FramePalette& palette);
void trading_tab(DudovevoApp& app, const FramePalette& palette);
void holidays_tab(DudovevoApp& app, const FramePalette& palette);
// Saves hotkeys.json in the frame a row changed a binding.
void hotkeys_settings_tab(DudovevoApp& app, const FramePalette& palette);
// Starts the account task the section asked for.
void account_tab(DudovevoApp& app, const FramePalette& palette);

// The "Справка" window with the keys in force, shown while `help_open` is set.
void help_window(DudovevoApp& app, const FramePalette& palette);

// Opens the settings window on its connections tab with the editor of that connection open.
void open_connection_editor(DudovevoApp& app, std::uint32_t connection_id);

// How lists show a connection: its name, or the venue's title when it has none.
std::string connection_title(const ConnectionProfile& connection);

}  // namespace dudovevo
