#pragma once

#include <boost/json/object.hpp>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "ladder/frame_input.hpp"

namespace dudovevo {

// The user's setting for one action; an empty key is no key, and an action that is off never runs.
struct HotkeyBinding {
    std::string key;
    bool on = false;

    bool operator==(const HotkeyBinding&) const = default;
};

// Action id -> binding; always exactly the ids of hotkey_actions. Walks that need the display order go
// through hotkey_actions.
using HotkeyBindings = std::map<std::string, HotkeyBinding, std::less<>>;

HotkeyBindings default_hotkeys();

// hotkeys.json in the data folder; none without a data folder.
std::optional<std::filesystem::path> hotkeys_file_path();

// The defaults with the file laid over them, member by member; a missing, unreadable or broken file,
// or a member or field of the wrong type, leaves the defaults concerned. Never writes.
HotkeyBindings load_hotkeys();
HotkeyBindings load_hotkeys(const std::filesystem::path& file);
HotkeyBindings parse_hotkeys(std::string_view text);

// One file member: (id, {"key": key, "on": on}).
std::pair<std::string, boost::json::object> hotkey_binding_json(std::string_view id,
                                                                const HotkeyBinding& binding);

// The whole file text: compact, members sorted by id, no trailing newline.
std::string hotkeys_json(const HotkeyBindings& bindings);

// Writes the file atomically (an owner-only data folder is created when missing). Without a data
// folder it does nothing and succeeds.
Result<void> save_hotkeys(const HotkeyBindings& bindings);
Result<void> save_hotkeys(const std::filesystem::path& file, const HotkeyBindings& bindings);

// "Ctrl+" (ctrl or command), "Alt+", "Shift+", then the key name; mac_cmd alone adds nothing.
std::string hotkey_text(std::string_view key, const KeyModifiers& modifiers);

// The ids of the actions that are on and bound to exactly `text`, in hotkey_actions order.
std::vector<std::string_view> actions_for_key(const HotkeyBindings& bindings, std::string_view text);

// "Ctrl+C" -> "Ctrl + C": split at every "+", an empty piece stands for the "+" itself.
std::string spaced_key_text(std::string_view text);

}  // namespace dudovevo
