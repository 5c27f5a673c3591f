#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dudovevo {

// The modifier flags as the window reports them. `command` is the platform's command key (Ctrl, or
// Cmd on macOS); `mac_cmd` is the Super/Cmd key itself.
struct KeyModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;

    bool operator==(const KeyModifiers&) const = default;
};

enum class KeyAction { Press, Repeat, Release };

// One input event of a frame. The window's copy and paste commands come as their own kinds, never as
// key events as well.
struct InputEvent {
    enum class Kind { Copy, Paste, Key };
    Kind kind = Kind::Key;
    std::string text;      // Paste: the pasted text
    std::string_view key;  // Key: the key name (a static text)
    KeyAction action = KeyAction::Press;
    KeyModifiers modifiers;  // Key: the flags at that moment
};

// The keyboard of one frame, in arrival order, with the state at the frame's start. Knows no toolkit,
// so the dispatcher can be fed synthetic frames.
struct FrameInput {
    KeyModifiers modifiers;   // held now
    bool text_focus = false;  // a text field has the keyboard
    std::vector<InputEvent> events;
};

InputEvent key_event(std::string_view key, KeyAction action, KeyModifiers modifiers = {});
InputEvent copy_event();
InputEvent paste_event(std::string text);

}  // namespace dudovevo
