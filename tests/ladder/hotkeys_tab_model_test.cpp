/*
 * Checks the model behind the hotkeys tab without drawing anything: the rows and separators of a
 * group, the text on a key button, the titles that share a key, the clicks that start or end a
 * capture, and the help list. Row tests turn the search text into a filter, ask for the rows and
 * flatten them into a string of table numbers, so one comparison covers selection, order and
 * separators.
 */
#include "ladder/hotkeys_tab_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo {
namespace {

// Each row as its table number (from 1), with "|" for a separator before it.
std::string layout(const std::vector<HotkeyTabRow>& rows) {
    std::string out;
    for (const HotkeyTabRow& r : rows) {
        if (r.separator_before) out += "| ";
        // The row points into hotkey_actions, so subtracting the start of the table gives its
        // index: the first entry has index 0 and prints as "1 ". A pointer to a copy of an action
        // would make this subtraction invalid.
        out += std::to_string(r.action - hotkey_actions.data() + 1) + " ";
    }
    return out;
}

TEST(HotkeyGroupRows, FamiliesArePartedBySeparators) {
    // No separator stands before the first row of a group, and the numbering runs on from 13 to 14
    // in the next one.
    EXPECT_EQ(layout(hotkey_group_rows(kGeneralGroup, "")), "1 2 3 4 5 6 7 | 8 9 10 11 12 13 ");
    EXPECT_EQ(layout(hotkey_group_rows(kLadderGroup, "")),
              "14 15 16 17 18 19 20 | 21 22 23 24 | 25 26 27 28 29 30 31 32 | 33 34 35 36 37 ");
}

// Separators depend on the rows that remain. For "позиц" the ladder group keeps 20 and 21, which
// are of different families, so the bar stays between them; for "отмен" it keeps 22 to 24 of a
// single family and shows none.
TEST(HotkeyGroupRows, TheFilterOnlyHidesRows) {
    struct Case {
        const char* search;
        const char* general;
        const char* ladder;
    };
    const Case cases[] = {
        {"отмен", "3 4 5 6 ", "22 23 24 "},
        {"  ОТМЕН ", "3 4 5 6 ", "22 23 24 "},
        {"   ", "1 2 3 4 5 6 7 | 8 9 10 11 12 13 ",
         "14 15 16 17 18 19 20 | 21 22 23 24 | 25 26 27 28 29 30 31 32 | 33 34 35 36 37 "},
        {"позиц", "7 ", "20 | 21 "},
        {"BEST", "", "16 17 18 19 "},
        {"тикер", "11 12 ", ""},
        {"nothing like it", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // The search text is trimmed and lower-cased first, which is why "  ОТМЕН " finds the same
        // rows as "отмен" and blanks alone hide nothing.
        const std::string filter = hotkey_filter(c.search);
        EXPECT_EQ(layout(hotkey_group_rows(kGeneralGroup, filter)), c.general);
        EXPECT_EQ(layout(hotkey_group_rows(kLadderGroup, filter)), c.ladder);
    }
}

TEST(LowerCaseText, AsciiAndCyrillic) {
    // Ё and Ѐ lie outside the block from А to Я in Unicode, at a different distance from their
    // small forms, so one fixed offset would not do for all letters. Quotes and the multiplication
    // sign have no case and pass unchanged.
    EXPECT_EQ(lower_case_text("Отменить ВСЕ Ёлки Ѐ Я best BID «Финрез» ×10"),
              "отменить все ёлки ѐ я best bid «финрез» ×10");
    EXPECT_EQ(hotkey_filter(" \t Сжать\n"), "сжать");
}

// The first word of an id does not settle the family: close_pos is Column while close_all is
// Common, and copy_ticker and equal_widths sit with the windows.
TEST(HotkeyFamily, ById) {
    const std::pair<const char*, HotkeyFamily> cases[] = {
        {"win_trades", HotkeyFamily::Windows},       {"copy_ticker", HotkeyFamily::Windows},
        {"equal_widths", HotkeyFamily::Windows},     {"close_pos", HotkeyFamily::Column},
        {"col_cancel_buys", HotkeyFamily::Column},   {"expand_1000", HotkeyFamily::Compression},
        {"compress_all", HotkeyFamily::Compression}, {"size_3", HotkeyFamily::Size},
        {"close_all", HotkeyFamily::Common},         {"reverse", HotkeyFamily::Common},
    };
    for (const auto& [id, family] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(hotkey_family(id), family);
    }
}

TEST(AlsoBoundTitles, ShownOnBothRows) {
    HotkeyBindings b = default_hotkeys();
    using Titles = std::vector<std::string_view>;
    EXPECT_EQ(also_bound_titles(b, "close_pos"), Titles{});
    // Q already belongs to buy_market, so from here on the two rows name each other and not
    // themselves.
    b.at("close_pos").key = "Q";
    EXPECT_EQ(also_bound_titles(b, "close_pos"), (Titles{"Купить по рынку"}));
    EXPECT_EQ(also_bound_titles(b, "buy_market"), (Titles{"Закрыть позицию"}));
    // Off bindings count too; unbound actions never.
    b.at("buy_market").on = false;
    EXPECT_EQ(also_bound_titles(b, "close_pos"), (Titles{"Купить по рынку"}));
    EXPECT_EQ(also_bound_titles(b, "buy_bid"), Titles{});
}

TEST(KeyButtonText, PromptKeyOrNothing) {
    HotkeyState state;
    EXPECT_EQ(key_button_text(state, "copy_ticker"), "Ctrl + C");
    // Clearing the key unbinds the action without switching it off; the button text depends on the
    // key alone.
    state.hotkey_bindings.at("center").key.clear();
    EXPECT_EQ(key_button_text(state, "center"), "не задано");
    EXPECT_TRUE(state.hotkey_bindings.at("center").on);
    toggle_capture(state, "center");
    // The prompt replaces the text of the captured row, and other rows go on showing their keys.
    EXPECT_EQ(key_button_text(state, "center"), "нажмите клавишу… (Esc — отмена)");
    EXPECT_EQ(key_button_text(state, "close_pos"), "Space");
}

TEST(ToggleCapture, ASecondClickEndsItAndAnotherRowTakesIt) {
    HotkeyState state;
    const HotkeyBindings before = state.hotkey_bindings;
    // A flag left over from earlier must be wiped when a capture starts, otherwise that Shift
    // could be bound without being pressed.
    state.capture_modifiers_seen.shift = true;
    toggle_capture(state, "reverse");
    EXPECT_EQ(state.hotkey_capture, "reverse");
    EXPECT_EQ(state.capture_modifiers_seen, CaptureModifiersSeen{});
    // Clicking another row moves the capture there directly, without a click to end the first.
    toggle_capture(state, "close_pos");
    EXPECT_EQ(state.hotkey_capture, "close_pos");
    state.capture_modifiers_seen.ctrl = true;
    toggle_capture(state, "close_pos");
    EXPECT_FALSE(state.hotkey_capture);
    EXPECT_EQ(state.capture_modifiers_seen, CaptureModifiersSeen{});
    // Starting, moving and ending a capture by clicks leaves the bindings untouched.
    EXPECT_EQ(state.hotkey_bindings, before);
}

TEST(HotkeyHelpRows, KeysInForceThenTheMouseRows) {
    HotkeyBindings b = default_hotkeys();
    auto rows = hotkey_help_rows(b);
    // By default 22 actions have a key and are switched on; the two mouse rows always follow them.
    ASSERT_EQ(rows.size(), 22u + 2u);
    EXPECT_EQ(rows[0].key, "Shift");
    EXPECT_EQ(rows[0].text, "Центровка стаканов");
    EXPECT_EQ(rows[6].key, "Ctrl + C");
    EXPECT_EQ(rows[8].key, "Q");
    EXPECT_EQ(rows[22].key, "ЛКМ / ПКМ по стакану");
    EXPECT_EQ(rows[22].text, "лимитная покупка / продажа по цене строки");
    EXPECT_EQ(rows[23].key, "Колесо мыши");
    EXPECT_EQ(rows[23].text, "прокрутка цен");
    b.at("buy_market").on = false;
    rows = hotkey_help_rows(b);
    ASSERT_EQ(rows.size(), 21u + 2u);
    // Switching buy_market off removes its row, so the next one, W, moves up to index 8.
    EXPECT_EQ(rows[8].key, "W");
}

}  // namespace
}  // namespace dudovevo
