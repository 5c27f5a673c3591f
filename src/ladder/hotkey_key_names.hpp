#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ladder/frame_input.hpp"

namespace dudovevo {

// One key of the window system (a GLFW key code, which Dear ImGui 1.86 also indexes its keys by) and
// the name the bindings store for it.
struct KeyName {
    int glfw_key = 0;
    std::string_view name;
};

// The keys that have a name. Codes name keys by their place on the keyboard, so a Russian layout fires
// the same bindings. Of the stored names, "Copy", "Cut", "Paste", "Colon", "Pipe", "Questionmark",
// "Plus" and "F26" to "F35" have no GLFW key: a binding to one of them loads, saves and shows as it
// is but never fires. The keypad, the modifiers and the lock keys have no name.
std::span<const KeyName> key_names();

// The name of a GLFW key code; empty for a key without one.
std::string_view key_name_of(int glfw_key);

// The flags of held Alt, Ctrl, Shift and Super keys. Super is mac_cmd; the command key is Ctrl, or
// Super on macOS.
KeyModifiers key_modifiers(bool alt, bool ctrl, bool shift, bool super);
KeyModifiers glfw_modifiers(int mods);

// What one GLFW key callback adds to the frame: nothing for a key without a name; a press of the
// command key with C a copy and with V a paste (the text from `clipboard`), and then neither a key
// event nor anything for their repeats and releases; otherwise the key event.
std::optional<InputEvent> glfw_key_input(int glfw_key, int glfw_action, int mods,
                                         const std::function<std::string()>& clipboard);

}  // namespace dudovevo
