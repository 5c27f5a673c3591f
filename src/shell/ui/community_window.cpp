/*
 * Draws the chat side panel and passes the user's actions on to background tasks. On each call
 * show_community_panel publishes the open flag to the shared chat state, places the window and
 * hands over to community_window. That draws the header, then either a sign-in prompt or the
 * rooms, messages and input line while holding the state's mutex. Clicks are only noted during
 * drawing; once the lock is released, a room change is stored and a poll or send is spawned on the
 * app's runtime.
 */
#include "shell/ui/community_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/task.hpp"
#include "services/community_chat.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/chat_text.hpp"
#include "shell/ui/layout.hpp"
#include "shell/ui/panel_window.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/support_window.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

// Only the flag changes here: the rest of the panel is still drawn this frame, and the next
// show_community_panel call publishes the closed state and returns early.
void hide_chat_button(DudovevoApp& app) {
    if (ImGui::Button("x")) app.community_open = false;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("скрыть чат");
}

void community_header(DudovevoApp& app, const FramePalette& palette) {
    const float left = ImGui::GetCursorPosX();
    const float right = left + ImGui::GetContentRegionAvail().x;
    chat_text("Чат трейдеров", 15.0f, palette.text, true);
    ImGui::SameLine();
    const float button = ImGui::CalcTextSize("x").x + 2 * ImGui::GetStyle().FramePadding.x;
    // The width is worked out the way ImGui sizes a button, text plus padding on both sides. The
    // max keeps the button after the title when the row is too narrow to push it to the right
    // edge.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - button));
    hide_chat_button(app);
}

// The id of the room clicked, if any.
std::optional<std::string> community_room_tabs(const CommunityState& s) {
    std::optional<std::string> asked;
    for (std::size_t i = 0; i < s.rooms.size(); ++i) {
        const CommunityRoom& room = s.rooms[i];
        // The index keeps tab ids distinct even when two rooms share a title.
        ImGui::PushID(static_cast<int>(i));
        if (i > 0) ImGui::SameLine();
        // ImGui hides what follows "##" but counts it in the id, so the size below is measured
        // from the bare title; without a size the tab would fill the row.
        const std::string label = room.title + "##room";
        if (ImGui::Selectable(label.c_str(), room.id == s.room, 0, ImGui::CalcTextSize(room.title.c_str()))) {
            asked = room.id;
        }
        ImGui::PopID();
    }
    return asked;
}

void community_message_row(const CommunityMessage& m, const FramePalette& palette, std::int64_t offset) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4.0f, ImGui::GetStyle().ItemSpacing.y});
    const std::string when = chat_time_text(m.at, offset);
    const auto blank = when.find(' ');
    // Shows just what follows the first blank, so "12.05 14:30" would appear as "14:30"; a text
    // with no blank is shown whole.
    chat_text(blank == std::string::npos ? when : when.substr(blank + 1), 10.0f, palette.dimmed_text);
    ImGui::SameLine();
    chat_text(m.nick, kLabelTextSize, nick_colour(m.nick, palette), true);
    ImGui::SameLine();
    chat_text(m.text, kLabelTextSize, palette.text, false, std::max(ImGui::GetContentRegionAvail().x, 1.0f));
    ImGui::PopStyleVar();
}

void community_message_list(const CommunityState& s, const FramePalette& palette, std::int64_t offset) {
    if (s.messages.empty()) {
        chat_text("здесь пока тихо — напиши первым", kLabelTextSize, palette.dimmed_text, false,
                  ImGui::GetContentRegionAvail().x);
        return;
    }
    for (const CommunityMessage& m : s.messages) {
        // The message's address serves as its id, which holds for the frame because the caller
        // keeps the state locked while the list is drawn.
        ImGui::PushID(static_cast<const void*>(&m));
        community_message_row(m, palette, offset);
        ImGui::PopID();
    }
}

// True when a send was asked for.
bool community_input_row(CommunityState& s, const FramePalette& palette) {
    bool send = false;
    // 52 leaves room for the 40 wide button and a gap: 300 available gives a 248 wide box. The box
    // never gets narrower than 40.
    const float width = std::max(ImGui::GetContentRegionAvail().x - 52.0f, 40.0f);
    if (chat_input_box("##community_input", s.input, {width, 40.0f}, "сообщение…", palette.dimmed_text))
        send = true;
    ImGui::SameLine();
    ImGui::BeginDisabled(s.sending);
    if (ImGui::Button("Отпр.", {40.0f, 40.0f})) send = true;
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("отправить (Enter)");
    return send;
}

}  // namespace

std::size_t nick_colour_index(std::string_view nick) {
    std::uint32_t h = 7;
    // The cast matters for non-ASCII nicks: where char is signed, bytes above 127 would be added
    // as negative numbers and give another colour. For "a", 7 * 31 + 97 = 314 and 314 mod 7 = 6;
    // an empty nick stays at 7 and gives index 0.
    for (char c : nick) h = h * 31u + static_cast<unsigned char>(c);
    return h % NICK_COLORS.size();
}

Rgba nick_colour(std::string_view nick, const FramePalette& palette) {
    const std::size_t index = nick_colour_index(nick);
    return index == 0 ? palette.profit : NICK_COLORS[index];
}

void show_community_panel(DudovevoApp& app, const FramePalette& palette) {
    {
        std::lock_guard lock(app.community->mutex);
        // Copied before the early return, so that closing the panel reaches the state too. The
        // block ends the lock before community_window takes the same mutex.
        app.community->visible = app.community_open;
    }
    if (!app.community_open) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float top = app.top_panel_hidden ? 0.0f : kTopBarHeight;
    // Flush with the right edge: a 1280 wide display puts the panel at x = 960. On a display
    // narrower than the panel it starts at 0, and the height stays at least 1.
    place_next_panel({std::max(display.x - kCommunityPanelWidth, 0.0f), top},
                     {kCommunityPanelWidth, std::max(display.y - top - kBottomBarHeight, 1.0f)});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_colour(palette.bg2));
    // Unlike the other panels it may rise when clicked: made after the columns area, it would
    // otherwise be created beneath it.
    const ImGuiWindowFlags flags = kPanelWindowFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##community_panel", nullptr, flags)) community_window(app, palette);
    // ImGui wants End after each Begin, even when Begin returns false.
    ImGui::End();
    ImGui::PopStyleColor();
}

void community_window(DudovevoApp& app, const FramePalette& palette) {
    const std::string token = app.session_token ? app.session_token() : std::string();
    community_header(app, palette);
    if (token.empty()) {
        ImGui::Dummy({1.0f, 20.0f});
        chat_text("Войди в аккаунт Kestrix, чтобы читать и писать в чат.", kLabelTextSize,
                  palette.dimmed_text, false, ImGui::GetContentRegionAvail().x);
        ImGui::Dummy({1.0f, 8.0f});
        if (ImGui::Button("Войти или зарегистрироваться")) {
            app.settings_open = true;
            app.settings_tab = kAccountTab;
        }
        return;
    }
    std::optional<std::string> room;
    bool send = false;
    {
        // Held for the whole drawing, since rooms and messages are read and the input text is
        // edited in place. Nothing inside this block may lock the mutex again.
        std::lock_guard lock(app.community->mutex);
        CommunityState& s = *app.community;
        room = community_room_tabs(s);
        separator_line(palette.grid);
        const float height = std::max(ImGui::GetContentRegionAvail().y - 70.0f, 80.0f);
        if (ImGui::BeginChild("##community_messages", {0.0f, height})) {
            // Read before the messages are laid out: a list already at its end follows new
            // messages, while one scrolled up stays where the user left it.
            const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
            community_message_list(s, palette, app.utc_offset_hours);
            if (at_end) ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
        send = community_input_row(s, palette);
        if (!s.error.empty())
            chat_text(s.error, 11.0f, palette.sells, false, ImGui::GetContentRegionAvail().x);
    }
    if (room) {
        {
            std::lock_guard lock(app.community->mutex);
            // Clicking the current room keeps its messages and just polls again. For another room
            // the old messages and error go first, so they are not shown under the new tab.
            if (app.community->room != *room) {
                app.community->room = *room;
                app.community->messages.clear();
                app.community->error.clear();
            }
        }
        spawn(app.runtime, "community poll", poll_community(app.community, token)).detach();
    }
    if (send) spawn(app.runtime, "community send", send_community_message(app.community, token)).detach();
}

}  // namespace dudovevo
