/*
 * Builds input events, setting the fields their kind uses and leaving the others at their
 * defaults.
 */
#include "ladder/frame_input.hpp"

#include <utility>

namespace dudovevo {

InputEvent key_event(std::string_view key, KeyAction action, KeyModifiers modifiers) {
    InputEvent e;
    // Only a view is stored, so the key's text must outlive the event.
    e.key = key;
    e.action = action;
    e.modifiers = modifiers;
    return e;
}

InputEvent copy_event() {
    InputEvent e;
    e.kind = InputEvent::Kind::Copy;
    return e;
}

InputEvent paste_event(std::string text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Paste;
    e.text = std::move(text);
    return e;
}

}  // namespace dudovevo
