#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/frame_input.hpp"
#include "ladder/hotkey_bindings.hpp"

namespace dudovevo {

// The modifiers held at some frame of a running key capture.
struct CaptureModifiersSeen {
    bool alt = false;
    bool shift = false;
    bool ctrl = false;

    bool operator==(const CaptureModifiersSeen&) const = default;
};

// The hotkey half of the application state, owned by the main thread.
struct HotkeyState {
    HotkeyBindings hotkey_bindings = default_hotkeys();
    std::optional<std::string> hotkey_capture;  // the action whose key the settings tab waits for
    CaptureModifiersSeen capture_modifiers_seen;
    KeyModifiers previous_modifiers;         // as the last frame left them
    std::optional<std::string> pasted_text;  // the last paste outside a capture, until taken
};

struct HotkeyFrame {
    std::vector<std::string_view> actions;  // ids to run, in order, duplicates kept
    bool bindings_changed = false;          // a capture bound a key; the file is to be saved
};

// One frame of keyboard input: while a capture runs, its key (or Escape, or a lone modifier on release)
// ends it and nothing runs; otherwise the lone modifiers going down (even with a text field focused),
// then the events (only without text focus) give key texts, and their actions are collected.
HotkeyFrame hotkey_frame(HotkeyState& state, const FrameInput& input);

}  // namespace dudovevo
