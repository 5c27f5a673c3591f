/*
 * Feeds synthetic frames of keys, modifiers and clipboard events to the hotkey dispatcher and
 * checks what changes in app_, its log and the copied texts. A press travels from the frame input
 * through the bindings to an action, which mostly works on the hovered column; run skips the
 * bindings and calls an action by its id. A pending capture takes the next press for itself and
 * saves the new binding to disk.
 */
#include "shell/hotkey_dispatch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_fixture.hpp"

namespace dudovevo {
namespace {

InstrumentInfo instrument(std::string venue, std::string symbol, std::string base) {
    InstrumentInfo i;
    i.venue_id = std::move(venue);
    i.symbol = std::move(symbol);
    i.base = std::move(base);
    i.price_steps = {"0.1", "1", "10"};
    i.qty_step = "0.001";
    i.min_qty = 0.001;
    i.max_leverage = 20;
    return i;
}

// The held modifiers go both into the frame and into the event, so the two agree as they would for
// a real press.
FrameInput pressing(std::string_view key, KeyModifiers held = {}) {
    FrameInput input;
    input.modifiers = held;
    input.events.push_back(key_event(key, KeyAction::Press, held));
    return input;
}

class HotkeyDispatchTest : public AppTest {
  protected:
    // Both venues list BTC under different spellings and only binance_usdm lists ETH, which lets
    // the paste test tell a search on the column's venue from a search across venues.
    void SetUp() override {
        app_.instruments->replace_venue_rows("binance_usdm", {instrument("binance_usdm", "ETHUSDT", "ETH"),
                                                              instrument("binance_usdm", "BTCUSDT", "BTC")});
        app_.instruments->replace_venue_rows("okx_swap", {instrument("okx_swap", "BTC-USDT-SWAP", "BTC")});
        app_.columns.push_back(open_column(1, "binance_usdm", "ETHUSDT", "0.1"));
        app_.columns.push_back(open_column(2, "okx_swap", "BTC-USDT-SWAP", "0.1"));
        app_.hovered_column = 0;
    }

    void press(std::string_view key, KeyModifiers held = {}) { dispatch(pressing(key, held)); }
    // Sends two frames: the given input, then an empty one without modifiers or events. Without
    // the second, pressing the same key twice in a test would look like one key held down.
    void dispatch(const FrameInput& input) {
        dispatch_hotkeys(app_, input, [this](const std::string& text) { copied_.push_back(text); });
        // Keys go up between the presses of a test.
        dispatch_hotkeys(app_, FrameInput{}, [this](const std::string& text) { copied_.push_back(text); });
    }
    void run(std::string_view id) {
        run_hotkey_action(app_, id, [this](const std::string& text) { copied_.push_back(text); });
    }

    // The log lines without their time stamps.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        // Cuts at the first "] ", so brackets later in the message survive. Each log line must
        // contain that mark, since the position is used without a check.
        for (const std::string& line : app_.log->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    std::vector<std::string> copied_;
};

using Lines = std::vector<std::string>;

TEST_F(HotkeyDispatchTest, ColumnActionsWithoutAColumnOnlyLog) {
    // With two columns, index 2 is one past the end and has to be treated like no hovered column
    // at all.
    for (const std::optional<std::size_t> hovered :
         {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
        app_.hovered_column = hovered;
        press("Q");
    }
    EXPECT_EQ(log_texts(),
              (Lines{"Купить по рынку: наведи мышь на колонку", "Купить по рынку: наведи мышь на колонку"}));
    app_.hovered_column.reset();
    run("size_4");
    EXPECT_EQ(app_.columns[0].size_text, "1");
}

TEST_F(HotkeyDispatchTest, CompressionSteps) {
    struct Case {
        const char* id;
        std::uint32_t from;
        std::uint32_t to;
    };
    // Compress multiplies and expand divides in whole numbers, with the result held between 1 and
    // 100000: 5 / 10 gives 1, and 50000 * 10 stops at 100000. A stored 0 counts as 1, so
    // compress_1000 makes it 1000. compress_next takes the next larger step, 3 to 5 or 20 to 50,
    // and returns to 1 from 100 or above.
    const Case cases[] = {
        {"expand_10", 5, 1},       {"expand_10", 50, 5},           {"compress_10", 5, 50},
        {"compress_100", 2, 200},  {"compress_1000", 0, 1000},     {"expand_100", 500, 5},
        {"expand_1000", 999, 1},   {"compress_next", 3, 5},        {"compress_next", 0, 2},
        {"compress_next", 1, 2},   {"compress_next", 20, 50},      {"compress_next", 100, 1},
        {"compress_next", 250, 1}, {"compress_10", 50000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " from " + std::to_string(c.from));
        app_.columns[0].compression = c.from;
        run(c.id);
        EXPECT_EQ(app_.columns[0].compression, c.to);
    }
}

TEST_F(HotkeyDispatchTest, KeysOfTheDefaultsReachTheirActions) {
    app_.columns[0].compression = 10;
    // The values run 10, 100, 10, 1 and then 2, so each key is seen to reach its own action; the
    // column that is not hovered stays at 1.
    press("Equals");
    EXPECT_EQ(app_.columns[0].compression, 100u);
    press("Minus");
    press("Minus");
    EXPECT_EQ(app_.columns[0].compression, 1u);
    press("H");
    EXPECT_EQ(app_.columns[0].compression, 2u);
    EXPECT_EQ(app_.columns[1].compression, 1u);
}

TEST_F(HotkeyDispatchTest, CompressAllTakesTheHoveredColumnsCompression) {
    app_.columns[0].compression = 20;
    run("compress_all");
    EXPECT_EQ(app_.columns[1].compression, 20u);
}

TEST_F(HotkeyDispatchTest, SizePresetsSetUsdSizes) {
    // Starts in coin units so that the check below proves the preset switches the unit as well as
    // the number.
    app_.columns[0].size_in_usd = false;
    press("4");
    EXPECT_EQ(app_.columns[0].size_text, "100");
    EXPECT_TRUE(app_.columns[0].size_in_usd);
    const std::pair<const char*, const char*> cases[] = {
        {"size_1", "10"}, {"size_2", "25"}, {"size_3", "50"}, {"size_5", "250"}};
    for (const auto& [id, text] : cases) {
        run(id);
        EXPECT_EQ(app_.columns[0].size_text, text);
    }
}

TEST_F(HotkeyDispatchTest, WindowAndLayoutToggles) {
    app_.columns[0].follow_price = false;
    app_.columns[1].top_price_key = 12345;
    app_.columns[1].width_weight = 2.5f;
    app_.finrez_refreshed_at = 99;
    // Shift arrives as a modifier with no key event, so it has to be noticed from the modifiers
    // alone. It acts on both columns, although only the first is hovered.
    dispatch(FrameInput{.modifiers = {.shift = true}, .text_focus = false, .events = {}});
    EXPECT_TRUE(app_.columns[0].follow_price);
    EXPECT_EQ(app_.columns[1].top_price_key, 0);
    press("F1");
    press("F2");
    press("F3");
    EXPECT_TRUE(app_.settings_open);
    EXPECT_TRUE(app_.finrez_open);
    // Opening this window also clears the refresh time set to 99 above.
    EXPECT_FALSE(app_.finrez_refreshed_at);
    EXPECT_TRUE(app_.trades_open);
    press("F1");
    EXPECT_FALSE(app_.settings_open);
    run("hide_menu");
    EXPECT_TRUE(app_.top_panel_hidden);
    run("equal_widths");
    EXPECT_EQ(app_.columns[1].width_weight, 1.0f);
}

TEST_F(HotkeyDispatchTest, CopyTickerCopiesTheColumnsSymbol) {
    app_.hovered_column = 1;
    // Copy comes as an event of its own, not as a press of a letter key, and the symbol is taken
    // from the hovered second column.
    dispatch(FrameInput{
        .modifiers = {.ctrl = true, .command = true}, .text_focus = false, .events = {copy_event()}});
    EXPECT_EQ(copied_, (Lines{"BTC-USDT-SWAP"}));
    EXPECT_EQ(log_texts(), (Lines{"тикер BTC-USDT-SWAP скопирован"}));
}

TEST_F(HotkeyDispatchTest, PasteTickerFindsTheSymbolOnTheColumnsVenue) {
    struct Case {
        std::size_t column;
        const char* pasted;
        const char* symbol;  // nullptr: not found
    };
    // Case, outer spaces and separators do not count, so "btc_usdt/swap" meets BTC-USDT-SWAP, and
    // a coin name alone is enough for "eth". ETHUSDT exists, but not on the second column's venue,
    // so the last case finds nothing.
    const Case cases[] = {
        {0, " btc-usdt ", "BTCUSDT"},          {0, "eth", "ETHUSDT"},   {1, "btc-usdt-swap", "BTC-USDT-SWAP"},
        {1, "btc_usdt/swap", "BTC-USDT-SWAP"}, {1, "ethusdt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        app_.hovered_column = c.column;
        // A symbol no venue lists, so a column left alone can be told from one that was set.
        app_.columns[c.column].symbol = "OTHER";
        dispatch(FrameInput{.modifiers = {}, .text_focus = false, .events = {paste_event(c.pasted)}});
        // The pasted text is used up whether or not a match was found; a leftover would be opened
        // by a later paste_ticker.
        EXPECT_FALSE(app_.hotkeys.pasted_text);
        if (c.symbol != nullptr) {
            EXPECT_EQ(app_.columns[c.column].symbol, c.symbol);
        } else {
            EXPECT_EQ(app_.columns[c.column].symbol, "OTHER");
            EXPECT_EQ(log_texts().back(), "тикер «ETHUSDT» не найден на бирже колонки");
        }
    }
    // Without a paste there is nothing to open.
    run("paste_ticker");
    // The single line is the failed search above: neither the successful pastes nor this empty run
    // log anything.
    EXPECT_EQ(log_texts().size(), 1u);
}

TEST_F(HotkeyDispatchTest, ACaptureBindsTheKeySavesAndRunsNothing) {
    app_.hotkeys.hotkey_capture = "close_pos";
    // Q is the market buy key by default and a column is hovered, so the empty log below shows
    // that the capture swallowed the press.
    press("Q");
    EXPECT_FALSE(app_.hotkeys.hotkey_capture);
    EXPECT_EQ(app_.hotkeys.hotkey_bindings.at("close_pos"), (HotkeyBinding{"Q", true}));
    EXPECT_EQ(log_texts(), Lines{});
    const auto text = file_text("hotkeys.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("close_pos":{"key":"Q","on":true})"), std::string::npos);
    EXPECT_EQ(parse_hotkeys(*text), app_.hotkeys.hotkey_bindings);
}

TEST_F(HotkeyDispatchTest, AFailedSaveIsLoggedAndTheBindingKept) {
    // Puts a folder where the file belongs, so the save has to fail.
    ASSERT_TRUE(ensure_private_folder(data_file("hotkeys.json")));
    app_.hotkeys.hotkey_capture = "reverse";
    press("T");
    EXPECT_EQ(app_.hotkeys.hotkey_bindings.at("reverse").key, "T");
    const Lines lines = log_texts();
    ASSERT_EQ(lines.size(), 1u);
    // Only the start is compared, because the reason after the colon depends on the system.
    EXPECT_TRUE(lines[0].starts_with("hotkeys.json не сохранён: ")) << lines[0];
}

}  // namespace
}  // namespace dudovevo
