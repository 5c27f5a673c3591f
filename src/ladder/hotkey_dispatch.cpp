/*
 * Turns one frame's keyboard input into either a newly bound key or a list of actions to run. A
 * pending hotkey_capture decides which, and while it is pending no action is collected. Both paths
 * depend on state carried between frames, so hotkey_frame has to see the frames one by one and in
 * order.
 */
#include "ladder/hotkey_dispatch.hpp"

#include <utility>

namespace dudovevo {
namespace {

constexpr std::string_view kCancel = "cancel";

// Step A: the capture's result, if this frame gives one.
std::optional<std::string> capture_result(HotkeyState& state, const FrameInput& input) {
    std::optional<std::string> result;
    // A later event overwrites an earlier one, so with A and then B pressed in one frame B is
    // bound.
    for (const InputEvent& e : input.events) {
        switch (e.kind) {
            case InputEvent::Kind::Copy: result = "Ctrl+C"; break;
            case InputEvent::Kind::Paste: result = "Ctrl+V"; break;
            case InputEvent::Kind::Key:
                if (e.action == KeyAction::Release) break;
                result = e.key == "Escape" ? std::string(kCancel) : hotkey_text(e.key, e.modifiers);
                break;
        }
    }
    if (result) return result;
    const KeyModifiers& now = input.modifiers;
    CaptureModifiersSeen& seen = state.capture_modifiers_seen;
    // A held modifier may still become part of a combination, so it is only remembered here and
    // the capture goes on.
    if (now.alt || now.shift || now.ctrl || now.command) {
        seen.alt = seen.alt || now.alt;
        seen.shift = seen.shift || now.shift;
        seen.ctrl = seen.ctrl || now.ctrl || now.command;
        return std::nullopt;
    }
    // All modifiers are up and no key came. If several were held, one is chosen in this order:
    // Ctrl and Shift together give "Ctrl".
    if (seen.ctrl) return "Ctrl";
    if (seen.alt) return "Alt";
    if (seen.shift) return "Shift";
    return std::nullopt;
}

void capture_step(HotkeyState& state, const FrameInput& input, HotkeyFrame& out) {
    auto result = capture_result(state, input);
    if (!result) return;
    if (*result != kCancel) {
        auto it = state.hotkey_bindings.find(*state.hotkey_capture);
        if (it != state.hotkey_bindings.end()) {
            // Binding a key also turns the action on. Other actions with the same key keep it, and
            // all of them run.
            it->second = HotkeyBinding{std::move(*result), true};
            out.bindings_changed = true;
        }
    }
    state.hotkey_capture.reset();
    // Cleared after a cancel too, since a remembered modifier would end the next capture at once.
    state.capture_modifiers_seen = {};
}

std::vector<std::string> key_texts(HotkeyState& state, const FrameInput& input) {
    std::vector<std::string> texts;
    const KeyModifiers& now = input.modifiers;
    const KeyModifiers& before = state.previous_modifiers;
    // Compared with the last frame, so a modifier held down counts once.
    if (now.shift && !before.shift) texts.emplace_back("Shift");
    if (now.alt && !before.alt) texts.emplace_back("Alt");
    if ((now.ctrl || now.command) && !(before.ctrl || before.command)) texts.emplace_back("Ctrl");
    if (input.text_focus) return texts;
    for (const InputEvent& e : input.events) {
        switch (e.kind) {
            case InputEvent::Kind::Copy: texts.emplace_back("Ctrl+C"); break;
            case InputEvent::Kind::Paste:
                state.pasted_text = e.text;
                texts.emplace_back("Ctrl+V");
                break;
            case InputEvent::Kind::Key:
                // Repeats are left out, so holding a key does not run its action again and again.
                if (e.action == KeyAction::Press) texts.push_back(hotkey_text(e.key, e.modifiers));
                break;
        }
    }
    return texts;
}

}  // namespace

HotkeyFrame hotkey_frame(HotkeyState& state, const FrameInput& input) {
    HotkeyFrame out;
    if (state.hotkey_capture) {
        capture_step(state, input, out);
    } else {
        for (const std::string& text : key_texts(state, input)) {
            auto ids = actions_for_key(state.hotkey_bindings, text);
            out.actions.insert(out.actions.end(), ids.begin(), ids.end());
        }
    }
    // Stored after a capture as well, so a modifier still held when it ends does not count as
    // newly pressed in the next frame.
    state.previous_modifiers = input.modifiers;
    return out;
}

}  // namespace dudovevo
