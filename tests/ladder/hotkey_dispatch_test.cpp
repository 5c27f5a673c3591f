/*
 * Drives the hotkey logic frame by frame: a test builds a frame from held modifiers, events and a
 * text-focus flag, hands it to hotkey_frame and checks the returned actions. HotkeyState carries
 * the bindings, the previous modifiers, pasted text and a running capture from one call to the
 * next, so the order of calls matters. While a capture is set, the same calls bind a key to the
 * captured action and return no actions.
 */
#include "ladder/hotkey_dispatch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudovevo {
namespace {

using Ids = std::vector<std::string_view>;

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
// Sets both flags, as happens where Control is also the command key.
constexpr KeyModifiers kCtrl{.ctrl = true, .command = true};
constexpr KeyModifiers kAlt{.alt = true};

// The held modifiers describe the whole frame and are separate from those an event carries, so a
// test that presses Shift+Q has to give Shift in both places.
FrameInput frame(KeyModifiers held, std::vector<InputEvent> events = {}, bool text_focus = false) {
    return FrameInput{.modifiers = held, .text_focus = text_focus, .events = std::move(events)};
}

// A lone modifier runs its action when it is down now and was up in the previous frame. Down,
// down, up, down therefore centres on the first and the last of these frames and not in between.
TEST(HotkeyFrame, ShiftAloneCentresOnceOnItsDownEdge) {
    HotkeyState state;
    EXPECT_EQ(hotkey_frame(state, frame(kShift)).actions, (Ids{"center"}));
    EXPECT_EQ(hotkey_frame(state, frame(kShift)).actions, Ids{});
    // The key text here is "Shift+Q", which no default uses; the plain Q binding does not match
    // while Shift is held.
    EXPECT_EQ(hotkey_frame(state, frame(kShift, {key_event("Q", KeyAction::Press, kShift)})).actions, Ids{});
    EXPECT_EQ(hotkey_frame(state, frame(kNone)).actions, Ids{});
    EXPECT_EQ(hotkey_frame(state, frame(kShift)).actions, (Ids{"center"}));
    EXPECT_EQ(state.previous_modifiers, kShift);
}

TEST(HotkeyFrame, ShiftThenQRunsCentreThenWhatShiftQIsBoundTo) {
    HotkeyState state;
    state.hotkey_bindings.at("close_pos").key = "Shift+Q";
    // Shift goes down in the same frame as Q, so the modifier edge and the key both run, the edge
    // first.
    const auto got = hotkey_frame(state, frame(kShift, {key_event("Q", KeyAction::Press, kShift)}));
    EXPECT_EQ(got.actions, (Ids{"center", "close_pos"}));
    EXPECT_FALSE(got.bindings_changed);
}

TEST(HotkeyFrame, TextFocusKeepsKeysButNotLoneModifiers) {
    HotkeyState state;
    // A Q typed into a text field must not send the market buy that Q is bound to.
    EXPECT_EQ(hotkey_frame(state, frame(kNone, {key_event("Q", KeyAction::Press)}, true)).actions, Ids{});
    EXPECT_EQ(hotkey_frame(state, frame(kShift, {key_event("Q", KeyAction::Press, kShift)}, true)).actions,
              (Ids{"center"}));
    const auto pasted = hotkey_frame(state, frame(kNone, {paste_event("ETH")}, true));
    EXPECT_EQ(pasted.actions, Ids{});
    // With a text field focused the paste neither runs paste_ticker nor leaves its text in the
    // state.
    EXPECT_FALSE(state.pasted_text);
}

// Of the four Q events in this frame just the press counts, so holding the key down does not
// repeat an order.
TEST(HotkeyFrame, RepeatsAndReleasesRunNothing) {
    HotkeyState state;
    const auto got = hotkey_frame(
        state, frame(kNone, {key_event("Q", KeyAction::Press), key_event("Q", KeyAction::Repeat),
                             key_event("Q", KeyAction::Repeat), key_event("Q", KeyAction::Release)}));
    EXPECT_EQ(got.actions, (Ids{"buy_market"}));
}

TEST(HotkeyFrame, EventsInArrivalOrderWithDuplicatesKept) {
    HotkeyState state;
    // Shares Ctrl+C with copy_ticker, so one copy event runs two actions. They come in table
    // order, where hide_menu is first, although copy_ticker sorts first by id.
    state.hotkey_bindings.at("hide_menu") = HotkeyBinding{"Ctrl+C", true};
    const auto got =
        hotkey_frame(state, frame(kNone, {key_event("W", KeyAction::Press), copy_event(),
                                          paste_event(" btc-usdt "), key_event("W", KeyAction::Press)}));
    EXPECT_EQ(got.actions, (Ids{"sell_market", "hide_menu", "copy_ticker", "paste_ticker", "sell_market"}));
    // The text is kept exactly as pasted, outer spaces included.
    EXPECT_EQ(state.pasted_text, " btc-usdt ");
}

TEST(HotkeyFrame, LoneCtrlAndAltGoingDown) {
    HotkeyState state;
    state.hotkey_bindings.at("hide_menu") = HotkeyBinding{"Ctrl", true};
    state.hotkey_bindings.at("equal_widths") = HotkeyBinding{"Alt", true};
    // When several modifiers go down in one frame their actions run in the order Shift, Alt, Ctrl,
    // which is not the order of the prefixes in a key text.
    EXPECT_EQ(hotkey_frame(state, frame(KeyModifiers{.alt = true, .ctrl = true, .shift = true})).actions,
              (Ids{"center", "equal_widths", "hide_menu"}));
    // Command alone also reads as Ctrl; mac_cmd alone as nothing.
    hotkey_frame(state, frame(kNone));
    EXPECT_EQ(hotkey_frame(state, frame(KeyModifiers{.command = true})).actions, (Ids{"hide_menu"}));
    // Everything goes up first, so that the silence of the next frame is due to mac_cmd and not to
    // a missing edge.
    hotkey_frame(state, frame(kNone));
    EXPECT_EQ(hotkey_frame(state, frame(KeyModifiers{.mac_cmd = true})).actions, Ids{});
}

// A key ends the capture at once and takes the held modifiers as prefixes. A lone modifier binds
// when it is released, since a key could still follow it; if Shift and Alt were both seen, Alt
// wins. Repeats count here, unlike in normal running, and the last key of a frame decides: Q
// pressed, then W repeated, binds W.
TEST(HotkeyCapture, FramesEndTheCaptureAsTheyShould) {
    struct Case {
        const char* name;
        std::vector<FrameInput> frames;
        const char* bound;  // the key the action ends with; nullptr: unchanged
        bool ended;
    };
    const Case cases[] = {
        {"escape cancels", {frame(kNone, {key_event("Escape", KeyAction::Press)})}, nullptr, true},
        {"a key", {frame(kNone, {key_event("F5", KeyAction::Press)})}, "F5", true},
        {"shift then q",
         {frame(kShift), frame(kShift, {key_event("Q", KeyAction::Press, kShift)})},
         "Shift+Q",
         true},
        {"lone ctrl on release", {frame(kCtrl), frame(kCtrl), frame(kNone)}, "Ctrl", true},
        {"ctrl held", {frame(kCtrl), frame(kCtrl)}, nullptr, false},
        {"shift and alt seen",
         {frame(kShift), frame(KeyModifiers{.alt = true, .shift = true}), frame(kNone)},
         "Alt",
         true},
        {"lone shift", {frame(kShift), frame(kNone)}, "Shift", true},
        {"copy command", {frame(kCtrl, {copy_event()})}, "Ctrl+C", true},
        {"paste command", {frame(kCtrl, {paste_event("x")})}, "Ctrl+V", true},
        {"release skipped", {frame(kNone, {key_event("Q", KeyAction::Release)})}, nullptr, false},
        {"the last one counts",
         {frame(kNone, {key_event("Q", KeyAction::Press), key_event("W", KeyAction::Repeat)})},
         "W",
         true},
        {"nothing", {frame(kNone), frame(kNone)}, nullptr, false},
        {"alt", {frame(kAlt), frame(kNone)}, "Alt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotkeyState state;
        // Starts off and on an unusual key, so the test can see that a successful capture also
        // switches the binding on, while a cancelled one leaves both members as they were.
        state.hotkey_bindings.at("hide_menu") = HotkeyBinding{"F9", false};
        state.hotkey_capture = "hide_menu";
        bool changed = false;
        for (const FrameInput& f : c.frames) {
            const HotkeyFrame got = hotkey_frame(state, f);
            // Holds for the frame that ends the capture too: the key being bound must not also
            // trigger something.
            EXPECT_EQ(got.actions, Ids{});
            changed = changed || got.bindings_changed;
        }
        EXPECT_EQ(state.hotkey_capture.has_value(), !c.ended);
        EXPECT_EQ(changed, c.bound != nullptr);
        // A paste during capture counts as the key Ctrl+V, and its text is dropped.
        EXPECT_FALSE(state.pasted_text);
        const HotkeyBinding expected = c.bound ? HotkeyBinding{c.bound, true} : HotkeyBinding{"F9", false};
        EXPECT_EQ(state.hotkey_bindings.at("hide_menu"), expected);
        // A capture that is still open has to remember which modifiers it saw until they are
        // released, so the reset is checked for ended ones.
        if (c.ended) {
            EXPECT_EQ(state.capture_modifiers_seen, CaptureModifiersSeen{});
        }
    }
}

TEST(HotkeyCapture, ModifiersAreTrackedSoTheNextFrameDoesNotFireThem) {
    HotkeyState state;
    state.hotkey_capture = "hide_menu";
    // Binds Shift+Q and ends the capture while Shift is still down.
    hotkey_frame(state, frame(kShift, {key_event("Q", KeyAction::Press, kShift)}));
    EXPECT_EQ(state.previous_modifiers, kShift);
    // Shift still held after the capture ended: no edge, so the centring does not run.
    EXPECT_EQ(hotkey_frame(state, frame(kShift)).actions, Ids{});
}

}  // namespace
}  // namespace dudovevo
