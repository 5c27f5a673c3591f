/*
 * Turns GLFW key callbacks into input events, using one constant table that pairs key codes with
 * stored names. glfw_key_input looks the name up first, converts the modifier bits next, and only
 * then chooses between copy, paste and a plain key event. key_names hands out the same table that
 * key_name_of searches, so listing and lookup agree. Nothing here keeps state between calls.
 */
#include "ladder/hotkey_key_names.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <array>

namespace dudovevo {
namespace {

// In the order of the stored names; the keys without a GLFW code are left out (see the header).
constexpr std::array<KeyName, 87> kKeyNames = {{
    {GLFW_KEY_DOWN, "Down"},
    {GLFW_KEY_LEFT, "Left"},
    {GLFW_KEY_RIGHT, "Right"},
    {GLFW_KEY_UP, "Up"},
    {GLFW_KEY_ESCAPE, "Escape"},
    {GLFW_KEY_TAB, "Tab"},
    {GLFW_KEY_BACKSPACE, "Backspace"},
    {GLFW_KEY_ENTER, "Enter"},
    {GLFW_KEY_SPACE, "Space"},
    {GLFW_KEY_INSERT, "Insert"},
    {GLFW_KEY_DELETE, "Delete"},
    {GLFW_KEY_HOME, "Home"},
    {GLFW_KEY_END, "End"},
    {GLFW_KEY_PAGE_UP, "PageUp"},
    {GLFW_KEY_PAGE_DOWN, "PageDown"},
    {GLFW_KEY_COMMA, "Comma"},
    {GLFW_KEY_BACKSLASH, "Backslash"},
    {GLFW_KEY_SLASH, "Slash"},
    {GLFW_KEY_LEFT_BRACKET, "OpenBracket"},
    {GLFW_KEY_RIGHT_BRACKET, "CloseBracket"},
    {GLFW_KEY_GRAVE_ACCENT, "Backtick"},
    {GLFW_KEY_MINUS, "Minus"},
    {GLFW_KEY_PERIOD, "Period"},
    {GLFW_KEY_EQUAL, "Equals"},
    {GLFW_KEY_SEMICOLON, "Semicolon"},
    {GLFW_KEY_APOSTROPHE, "Quote"},
    {GLFW_KEY_0, "0"},
    {GLFW_KEY_1, "1"},
    {GLFW_KEY_2, "2"},
    {GLFW_KEY_3, "3"},
    {GLFW_KEY_4, "4"},
    {GLFW_KEY_5, "5"},
    {GLFW_KEY_6, "6"},
    {GLFW_KEY_7, "7"},
    {GLFW_KEY_8, "8"},
    {GLFW_KEY_9, "9"},
    {GLFW_KEY_A, "A"},
    {GLFW_KEY_B, "B"},
    {GLFW_KEY_C, "C"},
    {GLFW_KEY_D, "D"},
    {GLFW_KEY_E, "E"},
    {GLFW_KEY_F, "F"},
    {GLFW_KEY_G, "G"},
    {GLFW_KEY_H, "H"},
    {GLFW_KEY_I, "I"},
    {GLFW_KEY_J, "J"},
    {GLFW_KEY_K, "K"},
    {GLFW_KEY_L, "L"},
    {GLFW_KEY_M, "M"},
    {GLFW_KEY_N, "N"},
    {GLFW_KEY_O, "O"},
    {GLFW_KEY_P, "P"},
    {GLFW_KEY_Q, "Q"},
    {GLFW_KEY_R, "R"},
    {GLFW_KEY_S, "S"},
    {GLFW_KEY_T, "T"},
    {GLFW_KEY_U, "U"},
    {GLFW_KEY_V, "V"},
    {GLFW_KEY_W, "W"},
    {GLFW_KEY_X, "X"},
    {GLFW_KEY_Y, "Y"},
    {GLFW_KEY_Z, "Z"},
    {GLFW_KEY_F1, "F1"},
    {GLFW_KEY_F2, "F2"},
    {GLFW_KEY_F3, "F3"},
    {GLFW_KEY_F4, "F4"},
    {GLFW_KEY_F5, "F5"},
    {GLFW_KEY_F6, "F6"},
    {GLFW_KEY_F7, "F7"},
    {GLFW_KEY_F8, "F8"},
    {GLFW_KEY_F9, "F9"},
    {GLFW_KEY_F10, "F10"},
    {GLFW_KEY_F11, "F11"},
    {GLFW_KEY_F12, "F12"},
    {GLFW_KEY_F13, "F13"},
    {GLFW_KEY_F14, "F14"},
    {GLFW_KEY_F15, "F15"},
    {GLFW_KEY_F16, "F16"},
    {GLFW_KEY_F17, "F17"},
    {GLFW_KEY_F18, "F18"},
    {GLFW_KEY_F19, "F19"},
    {GLFW_KEY_F20, "F20"},
    {GLFW_KEY_F21, "F21"},
    {GLFW_KEY_F22, "F22"},
    {GLFW_KEY_F23, "F23"},
    {GLFW_KEY_F24, "F24"},
    {GLFW_KEY_F25, "F25"},
}};

}  // namespace

// The span views a constant array of static storage, so it stays valid for the whole run.
std::span<const KeyName> key_names() { return kKeyNames; }

std::string_view key_name_of(int glfw_key) {
    for (const KeyName& k : kKeyNames) {
        if (k.glfw_key == glfw_key) return k.name;
    }
    // The empty view means "no name" and glfw_key_input tests for it, so an entry with an empty
    // name would never fire.
    return {};
}

KeyModifiers key_modifiers(bool alt, bool ctrl, bool shift, bool super) {
#ifdef __APPLE__
    const bool command = super;
#else
    // Here Ctrl sets both `ctrl` and `command`; on macOS Ctrl+C stays a plain key event because
    // `command` follows Super there.
    const bool command = ctrl;
#endif
    return KeyModifiers{.alt = alt, .ctrl = ctrl, .shift = shift, .mac_cmd = super, .command = command};
}

KeyModifiers glfw_modifiers(int mods) {
    // Each test picks one bit, so lock-key bits in `mods` have no effect.
    return key_modifiers((mods & GLFW_MOD_ALT) != 0, (mods & GLFW_MOD_CONTROL) != 0,
                         (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_SUPER) != 0);
}

std::optional<InputEvent> glfw_key_input(int glfw_key, int glfw_action, int mods,
                                         const std::function<std::string()>& clipboard) {
    const std::string_view name = key_name_of(glfw_key);
    // A key without a name ends here whatever modifiers are held.
    if (name.empty()) return std::nullopt;
    const KeyModifiers modifiers = glfw_modifiers(mods);
    // Only `command` is tested, so Ctrl+Shift+C off macOS is a copy as well.
    if (modifiers.command && (glfw_key == GLFW_KEY_C || glfw_key == GLFW_KEY_V)) {
        // Without this, holding the keys would paste again on each repeat, and the release would
        // arrive as a key event with no press before it.
        if (glfw_action != GLFW_PRESS) return std::nullopt;
        // The clipboard is read for a paste only; `clipboard` must hold a callable by then, as an
        // empty std::function throws.
        return glfw_key == GLFW_KEY_C ? copy_event() : paste_event(clipboard());
    }
    // GLFW reports three actions, so whatever is neither press nor repeat is the release.
    const KeyAction action = glfw_action == GLFW_PRESS    ? KeyAction::Press
                             : glfw_action == GLFW_REPEAT ? KeyAction::Repeat
                                                          : KeyAction::Release;
    return key_event(name, action, modifiers);
}

}  // namespace dudovevo
