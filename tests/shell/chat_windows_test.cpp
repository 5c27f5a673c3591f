/*
 * Checks the two chat panels and their helpers: the time stamps, nick colours and support button
 * label as plain functions, then the support and community bodies drawn without a window. The
 * fixture points the app at a fake HTTPS server on this machine; a test clicks and types through
 * the headless UI, the panel hands the work to the background runtime, and the test reads the
 * requests that the server recorded. Chat state is shared with that background work, so tests wait
 * for a request, and lock the mutex where an answer may still be landing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "core/task.hpp"
#include "services/community_chat.hpp"
#include "services/support_chat.hpp"
#include "shell/app_fixture.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/frame_palette.hpp"
#include "shell/headless_ui.hpp"
#include "shell/ui/community_window.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/support_window.hpp"
#include "shell/ui/top_bar.hpp"
#include "support/fake_maker_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// Key numbers stand for themselves here: what matters is that the KeyMap entries set in the
// fixture and the later press() calls use the same ones.
constexpr int kBackspaceKey = 259;
constexpr int kLeftKey = 263;

// The offset is in whole hours and is added before the split into days, so 22:13 UTC on 14
// November with offset 3 becomes 01:13 on the 15th. One millisecond before the epoch must give
// 31.12 23:59, which needs division rounding down, not towards zero. A sum past the 64-bit range
// stays at its end: kMax with offset 14 and 0 with offset kMax print the same text.
TEST(ChatTimeText, DayMonthHourMinuteInLocalTime) {
    struct Case {
        std::int64_t at;
        std::int64_t offset;
        const char* text;
    };
    // The extremes were checked against GNU date.
    const Case cases[] = {
        {0, 3, "01.01 03:00"},
        {0, -1, "31.12 23:00"},
        {-1, 0, "31.12 23:59"},
        {86'399'999, 0, "01.01 23:59"},
        {1'709'210'040'000, 0, "29.02 12:34"},
        {1'700'000'000'000, 3, "15.11 01:13"},
        {kMax, 14, "17.08 07:12"},
        {kMin, -12, "16.05 16:47"},
        {0, kMax, "17.08 07:12"},
        {kMax, kMax, "17.08 07:12"},
        {kMin, kMin, "16.05 16:47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.offset));
        EXPECT_EQ(chat_time_text(c.at, c.offset), c.text);
    }
}

TEST(ChatNickColour, HashOfTheNickPicksTheColour) {
    EXPECT_EQ(nick_colour_index("abc"), 6u);
    EXPECT_EQ(nick_colour_index(""), 0u);
    // Every colour but profit is left zero, so the colour expected for "abc" can't come from the
    // palette, while index 0, which the empty nick gets, is seen to take palette.profit.
    FramePalette palette{};
    palette.profit = {1, 2, 3, 255};
    EXPECT_EQ(nick_colour("abc", palette), (Rgba{230, 150, 100, 255}));
    EXPECT_EQ(nick_colour("", palette), palette.profit);
}

TEST(ChatTopBar, SupportLabelShowsTheUnreadCount) {
    // Zero unread messages drop the brackets altogether instead of showing "(0)".
    EXPECT_EQ(support_button_label(0), "Поддержка");
    EXPECT_EQ(support_button_label(1), "Поддержка (1)");
    EXPECT_EQ(support_button_label(12), "Поддержка (12)");
}

// The windows' bodies drawn headless against the fake server.
class ChatWindowsTest : public AppTest {
  protected:
    // The members, ui_ among them, are built before this body runs, so ImGui::GetIO() has a
    // context to work on. The chat secret is filled in before the first frame is drawn.
    ChatWindowsTest() {
        app_.support_chat->secret = std::string(48, 'b');
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_Backspace] = kBackspaceKey;
        io.KeyMap[ImGuiKey_LeftArrow] = kLeftKey;
    }

    void support_body() { support_chat_window(app_, palette_, kSupportListHeight); }
    void community_body() { community_window(app_, palette_); }

    // Puts the keyboard into the text box `label` of the panel with a click.
    void focus(const char* label, const std::function<void()>& body) {
        // The box is found by its id and not by a fixed height, so a change of layout above it
        // doesn't break the tests. The id must be formed from the same label that the panel draws.
        const ImGuiID id = ui_.panel_id(label);
        const auto y = ui_.find_on_column(id, 60, body);
        ASSERT_TRUE(y.has_value()) << label;
        ui_.click(60, *y, body);
        // The check on ActiveId shows that the box really took the keyboard. A failed ASSERT here
        // leaves only this helper, and the calling test runs on.
        ASSERT_EQ(GImGui->ActiveId, id);
    }

    void press_enter(bool shift, const std::function<void()>& body) {
        // Shift has to be down during the frames that handle Enter and up again afterwards, or the
        // next plain Enter would count as Shift+Enter.
        ImGui::GetIO().KeyShift = shift;
        ui_.enter(body);
        ImGui::GetIO().KeyShift = false;
    }

    ScopedCaTrust trust_;
    // Declared before setting_, which reads its address, and therefore destroyed after it.
    FakeMakerServer fake_;
    ScopedServerUrl setting_{fake_.base()};
    HeadlessUi ui_;
    FramePalette palette_ = build_frame_palette(default_theme());
};

TEST_F(ChatWindowsTest, ShowingTheSupportBodyResetsUnread) {
    app_.support_chat->unread = 3;
    ui_.frame([&] { support_body(); });
    EXPECT_EQ(app_.support_chat->unread, 0u);
}

TEST_F(ChatWindowsTest, EnterSendsWithoutItsLineFeedAndShiftEnterAddsALine) {
    const auto body = [&] { support_body(); };
    focus("##support_input", body);
    ui_.type("abc", body);
    press_enter(true, body);
    EXPECT_EQ(app_.support_chat->input, "abc\n");
    // Shift+Enter has only changed the text, so nothing may have reached the server yet.
    EXPECT_TRUE(fake_.requests().empty());

    ui_.type("d", body);
    press_enter(false, body);
    ASSERT_TRUE(fake_.http().wait_for_requests(1, 5s));
    const auto sent = fake_.requests_to("/api/chat/send");
    ASSERT_EQ(sent.size(), 1u);
    // Inside the raw string \n is a backslash and a letter, as JSON writes a line break: the one
    // typed with Shift+Enter is kept, and the Enter that sent the text adds none.
    EXPECT_NE(sent[0].body.find(R"("text":"abc\nd")"), std::string::npos) << sent[0].body;
    // The server sees the request before the client has handled the answer, so this waits up to
    // 200 x 10 ms = 2 s for sending to end and the message to be listed.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard lock(app_.support_chat->mutex);
            if (!app_.support_chat->sending && !app_.support_chat->messages.empty()) break;
        }
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(app_.support_chat->input, "");
    ASSERT_EQ(app_.support_chat->messages.size(), 1u);
    // The box still has the focus and takes the cleared text: typing goes on from empty, and Enter
    // with nothing in it sends nothing.
    ui_.type("x", body);
    EXPECT_EQ(app_.support_chat->input, "x");
    // Removes the "x" again, so that the next Enter meets an empty box.
    ui_.press(kBackspaceKey, body);
    press_enter(false, body);
    EXPECT_EQ(app_.support_chat->input, "");
    // Gives a request sent by mistake time to arrive; without the pause the count below could pass
    // too early.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fake_.requests().size(), 1u);
}

// With the cursor between "a" and "b", Enter puts its line feed there and still sends. The text
// goes out as "a", a line break, "b", so taking off the line feed of the sending Enter must not
// touch one inside the text.
TEST_F(ChatWindowsTest, EnterInTheMiddleKeepsThatLineBreak) {
    const auto body = [&] { support_body(); };
    focus("##support_input", body);
    ui_.type("ab", body);
    ui_.press(kLeftKey, body);
    press_enter(false, body);
    ASSERT_TRUE(fake_.http().wait_for_requests(1, 5s));
    const auto sent = fake_.requests_to("/api/chat/send");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find(R"("text":"a\nb")"), std::string::npos) << sent[0].body;
}

// The text is set directly and the box never clicked, so Enter must neither send it nor clear it.
TEST_F(ChatWindowsTest, EnterWithoutFocusSendsNothing) {
    app_.support_chat->input = "ready";
    const auto body = [&] { support_body(); };
    ui_.frame(body);
    press_enter(false, body);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(fake_.requests().empty());
    EXPECT_EQ(app_.support_chat->input, "ready");
}

// No session token is set here. The button has to open the settings on the account tab, and
// drawing the panel must not poll the server.
TEST_F(ChatWindowsTest, SignedOutPanelOffersTheAccountAndAsksNothing) {
    const auto body = [&] { community_body(); };
    ui_.frame(body);
    const ImGuiID id = ui_.panel_id("Войти или зарегистрироваться");
    const auto y = ui_.find_on_column(id, 40, body);
    ASSERT_TRUE(y.has_value());
    ui_.click(40, *y, body);
    EXPECT_TRUE(app_.settings_open);
    EXPECT_EQ(app_.settings_tab, kAccountTab);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(ChatWindowsTest, RoomTabsPollAndAnotherRoomStartsEmpty) {
    app_.session_token = [] { return std::string("fake-session-token"); };
    fake_.add_community_message("general", "abc", "всем привет");
    fake_.add_community_message("general", "", "и тебе");
    const auto body = [&] { community_body(); };
    // An ImGui id is hashed from the window and the id stack, so the label is hashed inside a
    // frame under the same pushed index as the tab.
    const auto tab_id = [&](int index, const char* label) {
        ImGuiID id = 0;
        ui_.frame([&] {
            ImGui::PushID(index);
            id = ImGui::GetID(label);
            ImGui::PopID();
        });
        return id;
    };
    const auto messages = [&] {
        std::lock_guard lock(app_.community->mutex);
        return app_.community->messages.size();
    };
    // n counts requests since the start of the test, not since the last call.
    const auto wait_polls = [&](std::size_t n) {
        EXPECT_TRUE(fake_.http().wait_for_requests(n, 5s));
        std::this_thread::sleep_for(50ms);  // the answer is merged right after it is sent
    };

    const auto row = ui_.find_on_column(tab_id(0, "Общий##room"), 12, body);
    ASSERT_TRUE(row.has_value());
    ui_.click(12, *row, body);
    wait_polls(1);
    EXPECT_EQ(messages(), 2u);

    // The selected room again: the messages stay and the room is polled at once.
    ui_.click(12, *row, body);
    wait_polls(2);
    EXPECT_EQ(messages(), 2u);

    // Another room: empty at once, polled from the start.
    const auto help = ui_.find_on_line(tab_id(2, "Вопросы##room"), *row, body);
    ASSERT_TRUE(help.has_value());
    {
        // Plants an old error so that the room change can be seen to clear it along with the
        // messages.
        std::lock_guard lock(app_.community->mutex);
        app_.community->error = "старая";
    }
    // Holds the answer back, so the list seen right after the click is empty because of the click
    // and not because of a quick answer.
    fake_.set_room_delay("help", 300ms);
    ui_.click(*help, *row, body);
    {
        std::lock_guard lock(app_.community->mutex);
        EXPECT_EQ(app_.community->room, "help");
        EXPECT_TRUE(app_.community->messages.empty());
        EXPECT_EQ(app_.community->error, "");
    }
    wait_polls(3);
    const auto polls = fake_.requests_to("/api/community/poll");
    ASSERT_EQ(polls.size(), 3u);
    // The poll of the same room asks for what follows message 2, the last one it holds; the new
    // room starts again from 0.
    EXPECT_EQ(polls[1].body, R"({"after":2,"room":"general"})");
    EXPECT_EQ(polls[2].body, R"({"after":0,"room":"help"})");
    // Outlasts the 300 ms delay, so the held-back answer is due before the fixture is torn down.
    std::this_thread::sleep_for(400ms);
}

}  // namespace
}  // namespace dudovevo
