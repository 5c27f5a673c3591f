/*
 * Pins the translation of GLFW key codes, actions and modifier bits into stored key names and
 * input events. The names are the ones that bindings are written with, so a renamed key would no
 * longer match a saved hotkey. The first tests look names up by key code and go through the whole
 * name list; the last one passes key callbacks to glfw_key_input together with a function that
 * supplies the clipboard text.
 */
#include "ladder/hotkey_key_names.hpp"

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <set>
#include <string>

namespace dudovevo {
namespace {

// Stored names do not follow the GLFW constants: GLFW_KEY_EQUAL is "Equals" and
// GLFW_KEY_GRAVE_ACCENT is "Backtick". Spelling them out here keeps the two from being mixed up.
TEST(KeyNames, EachGlfwKeyHasItsStoredName) {
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {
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
        {GLFW_KEY_5, "5"},
        {GLFW_KEY_9, "9"},
        {GLFW_KEY_A, "A"},
        {GLFW_KEY_Q, "Q"},
        {GLFW_KEY_Z, "Z"},
        {GLFW_KEY_F1, "F1"},
        {GLFW_KEY_F11, "F11"},
        {GLFW_KEY_F25, "F25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key_name_of(c.key), c.name);
    }
}

TEST(KeyNames, DigitsLettersAndFunctionKeysRunInOrder) {
    // GLFW numbers the digits, the letters and the function keys without gaps, so adding an index
    // to the first code walks through each run.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(key_name_of(GLFW_KEY_0 + i), std::to_string(i));
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(key_name_of(GLFW_KEY_A + i), std::string(1, static_cast<char>('A' + i)));
    // The number in the name is one more than the offset: offset 0 is "F1" and offset 24 is "F25",
    // the last function key GLFW defines.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(key_name_of(GLFW_KEY_F1 + i), "F" + std::to_string(i + 1));
}

TEST(KeyNames, TheGapsHaveNoKeyAndUnnamedKeysNoName) {
    std::set<std::string_view> names;
    // The insert reports false for a name already present; two keys with one name could not be
    // told apart in a binding.
    for (const KeyName& k : key_names()) EXPECT_TRUE(names.insert(k.name).second) << k.name;
    // 104 stored names less the 17 that no GLFW key produces.
    EXPECT_EQ(names.size(), 87u);
    // None of these may appear in the list, so it offers no name that a key press could not
    // produce.
    for (const char* gap : {"Copy", "Cut", "Paste", "Colon", "Pipe", "Questionmark", "Plus", "F26", "F35"}) {
        SCOPED_TRACE(gap);
        EXPECT_EQ(names.count(gap), 0u);
    }
    // Modifiers, keypad keys and the unknown code give an empty name. Keypad 1 is therefore not
    // taken for the digit 1 of the main row.
    for (int key : {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT_ALT, GLFW_KEY_LEFT_SUPER,
                    GLFW_KEY_KP_ADD, GLFW_KEY_KP_1, GLFW_KEY_CAPS_LOCK, GLFW_KEY_WORLD_1, GLFW_KEY_UNKNOWN}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key_name_of(key), "");
    }
}

TEST(GlfwKeyInput, KeysBecomeEventsAndTheCommandKeyCopiesAndPastes) {
    int clipboard_reads = 0;
    // Counts its calls, so the test can tell when the clipboard is really read.
    const auto clipboard = [&] {
        ++clipboard_reads;
        return std::string(" btc-usdt ");
    };
    // The Super bit arrives as mac_cmd, and Shift does not change the key name, which stays "Q".
    const auto q = glfw_key_input(GLFW_KEY_Q, GLFW_PRESS, GLFW_MOD_SHIFT | GLFW_MOD_SUPER, clipboard);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->kind, InputEvent::Kind::Key);
    EXPECT_EQ(q->key, "Q");
    EXPECT_EQ(q->action, KeyAction::Press);
    EXPECT_TRUE(q->modifiers.shift);
    EXPECT_TRUE(q->modifiers.mac_cmd);
    EXPECT_EQ(glfw_key_input(GLFW_KEY_Q, GLFW_REPEAT, 0, clipboard)->action, KeyAction::Repeat);
    EXPECT_EQ(glfw_key_input(GLFW_KEY_Q, GLFW_RELEASE, 0, clipboard)->action, KeyAction::Release);
    // A modifier key has no name and gives no event, even on a press.
    EXPECT_FALSE(glfw_key_input(GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, GLFW_MOD_SHIFT, clipboard));

#ifndef __APPLE__
    // Control acts as the command key on platforms other than Apple's, so these checks are
    // compiled just there. The copy arrives as an event of its own kind instead of a C key with
    // modifiers.
    const auto copy = glfw_key_input(GLFW_KEY_C, GLFW_PRESS, GLFW_MOD_CONTROL, clipboard);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->kind, InputEvent::Kind::Copy);
    // Repeating or releasing the combination yields nothing at all, not even a plain key event, so
    // one keystroke copies once.
    EXPECT_FALSE(glfw_key_input(GLFW_KEY_C, GLFW_REPEAT, GLFW_MOD_CONTROL, clipboard));
    EXPECT_FALSE(glfw_key_input(GLFW_KEY_C, GLFW_RELEASE, GLFW_MOD_CONTROL, clipboard));
    // Plain keys and copying must leave the clipboard unread.
    EXPECT_EQ(clipboard_reads, 0);
    // An additional Shift does not stop Control+V from being a paste.
    const auto paste = glfw_key_input(GLFW_KEY_V, GLFW_PRESS, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, clipboard);
    ASSERT_TRUE(paste);
    EXPECT_EQ(paste->kind, InputEvent::Kind::Paste);
    EXPECT_EQ(paste->text, " btc-usdt ");
    // One paste costs exactly one read.
    EXPECT_EQ(clipboard_reads, 1);
    // Super is not the command key here: Super+C is a plain key.
    EXPECT_EQ(glfw_key_input(GLFW_KEY_C, GLFW_PRESS, GLFW_MOD_SUPER, clipboard)->kind, InputEvent::Kind::Key);
    // Control sets both ctrl and command, while mac_cmd stays clear because it stands for the
    // Super bit.
    EXPECT_EQ(glfw_modifiers(GLFW_MOD_CONTROL | GLFW_MOD_ALT),
              (KeyModifiers{.alt = true, .ctrl = true, .shift = false, .mac_cmd = false, .command = true}));
#endif
}

}  // namespace
}  // namespace dudovevo
