/*
 * Pins the hotkey action table, the default bindings and the JSON text in which bindings are
 * stored. The file tests send bindings through save_hotkeys and load_hotkeys in a temporary home,
 * and compare the bytes with text spelled out by hand, so a changed default or member order shows
 * up as a difference. The other tests pass values straight to the parsing, naming and lookup
 * functions.
 */
#include "ladder/hotkey_bindings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/file_io.hpp"
#include "ladder/hotkey_actions.hpp"
#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

// Written by hand from the action table: every id in byte order with its default key and switch.
constexpr std::string_view kDefaultFile =
    R"({"buy_before_bid":{"key":"Z","on":true},"buy_bid":{"key":"","on":true},)"
    R"("buy_market":{"key":"Q","on":true},"cancel_all":{"key":"O","on":true},)"
    R"("cancel_buys":{"key":"","on":false},"cancel_limits":{"key":"","on":true},)"
    R"("cancel_sells":{"key":"","on":false},"center":{"key":"Shift","on":true},)"
    R"("close_all":{"key":"F11","on":true},"close_pos":{"key":"Space","on":true},)"
    R"("col_cancel":{"key":"","on":true},"col_cancel_buys":{"key":"","on":false},)"
    R"("col_cancel_sells":{"key":"","on":false},"compress_10":{"key":"Equals","on":true},)"
    R"("compress_100":{"key":"","on":true},"compress_1000":{"key":"","on":false},)"
    R"("compress_all":{"key":"","on":false},"compress_next":{"key":"H","on":true},)"
    R"("copy_ticker":{"key":"Ctrl+C","on":true},"equal_widths":{"key":"","on":false},)"
    R"("expand_10":{"key":"Minus","on":true},"expand_100":{"key":"","on":true},)"
    R"("expand_1000":{"key":"","on":false},"hide_menu":{"key":"","on":false},)"
    R"("paste_ticker":{"key":"Ctrl+V","on":true},"reverse":{"key":"R","on":true},)"
    R"("sell_ask":{"key":"","on":true},"sell_before_ask":{"key":"X","on":true},)"
    R"("sell_market":{"key":"W","on":true},"size_1":{"key":"1","on":true},"size_2":{"key":"2","on":true},)"
    R"("size_3":{"key":"3","on":true},"size_4":{"key":"4","on":true},"size_5":{"key":"5","on":true},)"
    R"("win_finrez":{"key":"F2","on":true},"win_settings":{"key":"F1","on":true},)"
    R"("win_trades":{"key":"F3","on":true}})";

TEST(HotkeyActions, TableRowsInDisplayOrder) {
    // Stops on a wrong size, because the fixed indexes below would then read a moved row or run
    // past the end.
    ASSERT_EQ(hotkey_actions.size(), 37u);
    EXPECT_EQ(hotkey_actions.front().id, "hide_menu");
    EXPECT_EQ(hotkey_actions[13].id, "buy_market");
    // Index 13 opens the second group and index 12 closes the first, so the two checks together
    // pin the boundary between them.
    EXPECT_EQ(hotkey_actions[13].group, "Стакан");
    EXPECT_EQ(hotkey_actions[12].group, "Общие");
    EXPECT_EQ(hotkey_actions.back().id, "size_5");
    EXPECT_EQ(hotkey_title("close_pos"), "Закрыть позицию");
    // An unknown id comes back as its own title, so a caller has something to show.
    EXPECT_EQ(hotkey_title("no_such_action"), "no_such_action");
}

class HotkeysFileTest : public TempHomeTest {
  protected:
    // Builds the path independently of hotkeys_file_path(), which lets a test compare the two.
    std::filesystem::path file() const { return temp_home().data_folder() / "hotkeys.json"; }
};

TEST_F(HotkeysFileTest, WithoutAFileTheDefaultsLoadAndSaveAsTheCommittedText) {
    const HotkeyBindings loaded = load_hotkeys();
    EXPECT_EQ(loaded, default_hotkeys());
    ASSERT_EQ(loaded.size(), 37u);
    EXPECT_EQ(loaded.at("reverse"), (HotkeyBinding{"R", true}));
    // An empty key with the switch on is a state of its own, unbound but not off, so both members
    // have to survive loading and saving.
    EXPECT_EQ(loaded.at("cancel_limits"), (HotkeyBinding{"", true}));
    ASSERT_TRUE(save_hotkeys(loaded));
    // Compares the whole text, so order and spacing count as well as values; a file that could not
    // be read fails here too.
    EXPECT_EQ(read_file(file()), std::string(kDefaultFile));
    EXPECT_EQ(hotkeys_file_path(), file());
}

TEST_F(HotkeysFileTest, FileAndFolderAreOwnerOnlyAndTheTextRoundTrips) {
    HotkeyBindings edited = default_hotkeys();
    // Both members differ from the default of Space and on, so a load that fell back to the
    // defaults could not pass.
    edited.at("close_pos") = HotkeyBinding{"Ctrl+Alt+F5", false};
    ASSERT_TRUE(save_hotkeys(edited));
    struct stat folder {};
    struct stat saved {};
    ASSERT_EQ(::stat(temp_home().data_folder().c_str(), &folder), 0);
    ASSERT_EQ(::stat(file().c_str(), &saved), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // Looks at the group and other bits alone: 0600 passes, while 0640 leaves 0040 after the mask
    // and fails. The folder above has to be exactly 0700.
    EXPECT_EQ(saved.st_mode & 0077, 0u);
    const auto text = read_file(file());
    ASSERT_TRUE(text);
    EXPECT_EQ(load_hotkeys(), edited);
    // Saving what was just loaded has to reproduce the same bytes, so repeated load and save
    // cycles do not drift.
    ASSERT_TRUE(save_hotkeys(load_hotkeys()));
    EXPECT_EQ(read_file(file()), text);
}

TEST_F(HotkeysFileTest, AWriteThatFailsIsReported) {
    // A folder where the file should be: the rename over it fails.
    ASSERT_TRUE(ensure_private_folder(file()));
    EXPECT_FALSE(save_hotkeys(default_hotkeys()));
}

// A member of the wrong type falls back by itself while its sibling still counts: for reverse, key
// "T" with on "no" gives T and the default true. Unknown ids and extra members are ignored, and
// text that is cut short, empty or not an object leaves the defaults whole.
TEST(ParseHotkeys, TheFileLiesOverTheDefaultsMemberByMember) {
    struct Case {
        const char* text;
        const char* id;         // the one binding that differs from its default, or nullptr
        HotkeyBinding binding;  // its value
    };
    const Case cases[] = {
        {R"({"close_pos":{"key":"","on":true}})", "close_pos", {"", true}},
        {R"({"reverse":{"on":false}})", "reverse", {"R", false}},
        {R"({"reverse":{"key":5}})", nullptr, {}},
        {R"({"reverse":{"key":"T","on":"no"}})", "reverse", {"T", true}},
        {R"({"reverse":"R","close_pos":[1],"unknown":{"key":"Q","on":true}})", nullptr, {}},
        {R"({"hide_menu":{"key":"Shift+F1","on":true,"extra":1}})", "hide_menu", {"Shift+F1", true}},
        {R"([{"reverse":{"on":false}}])", nullptr, {}},
        {R"({"reverse":{"on":fal)", nullptr, {}},
        {"", nullptr, {}},
        {"\"text\"", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from the full defaults, so the comparison also catches a binding that changed
        // without being named in the text.
        HotkeyBindings expected = default_hotkeys();
        if (c.id != nullptr) expected.at(c.id) = c.binding;
        EXPECT_EQ(parse_hotkeys(c.text), expected);
    }
}

TEST(HotkeyBindingJson, KeyThenOn) {
    auto [id, o] = hotkey_binding_json("reverse", HotkeyBinding{"R", false});
    EXPECT_EQ(id, "reverse");
    // Exactly two members, so an additional one in the saved form would be noticed.
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o.at("key").as_string(), "R");
    EXPECT_EQ(o.at("on").as_bool(), false);
}

// The order is Ctrl, Alt, Shift, then the key. The ctrl and command flags share one prefix, so C
// with both set gives "Ctrl+C" and not a doubled Ctrl, and mac_cmd adds no prefix.
TEST(HotkeyText, PrefixesInFixedOrder) {
    struct Case {
        const char* key;
        KeyModifiers modifiers;
        const char* text;
    };
    const Case cases[] = {
        {"Q", {.shift = true, .command = true}, "Ctrl+Shift+Q"},
        {"Equals", {}, "Equals"},
        {"Q", {.shift = true}, "Shift+Q"},
        {"F5", {.alt = true, .ctrl = true, .shift = true}, "Ctrl+Alt+Shift+F5"},
        {"C", {.ctrl = true, .command = true}, "Ctrl+C"},
        {"Space", {.mac_cmd = true}, "Space"},
        {"A", {.alt = true}, "Alt+A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hotkey_text(c.key, c.modifiers), c.text);
    }
}

TEST(ActionsForKey, BoundActionsThatAreOnInTableOrder) {
    HotkeyBindings b = default_hotkeys();
    using Ids = std::vector<std::string_view>;
    EXPECT_EQ(actions_for_key(b, "Q"), (Ids{"buy_market"}));
    // The match is exact, so a lower-case letter finds nothing.
    EXPECT_EQ(actions_for_key(b, "q"), Ids{});
    // Many defaults have an empty key; asking for the empty text must not return all of those
    // unbound actions.
    EXPECT_EQ(actions_for_key(b, ""), Ids{});
    b.at("close_pos").key = "Q";
    // Two actions may share a key, and one press then yields both.
    EXPECT_EQ(actions_for_key(b, "Q"), (Ids{"buy_market", "close_pos"}));
    // Switching an action off hides it from the lookup while its key stays stored.
    b.at("buy_market").on = false;
    EXPECT_EQ(actions_for_key(b, "Q"), (Ids{"close_pos"}));
}

// Nothing follows the final plus in "Ctrl+", and that empty piece is shown as a plus sign, which
// gives "Ctrl + +".
TEST(SpacedKeyText, SplitAtEveryPlus) {
    const std::pair<const char*, const char*> cases[] = {
        {"Ctrl+Alt+F5", "Ctrl + Alt + F5"},
        {"Ctrl+C", "Ctrl + C"},
        {"Space", "Space"},
        {"Shift", "Shift"},
        {"Ctrl+", "Ctrl + +"},
    };
    for (const auto& [text, spaced] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(spaced_key_text(text), spaced);
    }
}

}  // namespace
}  // namespace dudovevo
