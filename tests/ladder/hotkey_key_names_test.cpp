#include "ladder/hotkey_key_names.hpp"

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <set>
#include <string>

namespace dudovevo {
namespace {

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
    for (int i = 0; i < 10; ++i) EXPECT_EQ(key_name_of(GLFW_KEY_0 + i), std::to_string(i));
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(key_name_of(GLFW_KEY_A + i), std::string(1, static_cast<char>('A' + i)));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(key_name_of(GLFW_KEY_F1 + i), "F" + std::to_string(i + 1));
}

TEST(KeyNames, TheGapsHaveNoKeyAndUnnamedKeysNoName) {
    std::set<std::string_view> names;
    for (const KeyName& k : key_names()) EXPECT_TRUE(names.insert(k.name).second) << k.name;
    // 104 stored names less the 17 that no GLFW key produces.
    EXPECT_EQ(names.size(), 87u);
    for (const char* gap : {"Copy", "Cut", "Paste", "Colon", "Pipe", "Questionmark", "Plus", "F26", "F35"}) {
        SCOPED_TRACE(gap);
        EXPECT_EQ(names.count(gap), 0u);
    }
    for (int key : {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT_ALT, GLFW_KEY_LEFT_SUPER,
                    GLFW_KEY_KP_ADD, GLFW_KEY_KP_1, GLFW_KEY_CAPS_LOCK, GLFW_KEY_WORLD_1, GLFW_KEY_UNKNOWN}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key_name_of(key), "");
    }
}

}  // namespace
}  // namespace dudovevo
