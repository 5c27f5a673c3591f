#pragma once

#include <span>
#include <string_view>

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

}  // namespace dudovevo
