/*
 * Shows a support conversation as chat bubbles over an input row and starts the send as a detached
 * task. The chat state is shared behind a mutex: support_chat_window holds it while drawing the
 * messages and editing the input, and lets go before spawning the send. show_support_window then
 * takes it again to copy the open flag, so neither may be called with the mutex already held.
 * Message times are worked out with plain 64-bit arithmetic from epoch milliseconds and an hour
 * offset.
 */
#include "shell/ui/support_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/task.hpp"
#include "services/support_chat.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/chat_text.hpp"
#include "shell/ui/settings_widgets.hpp"
#include "shell/ui/ui_fonts.hpp"

namespace dudovevo {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr float kBubbleMarginX = 10.0f;
constexpr float kBubbleMarginY = 6.0f;
constexpr float kBubbleLineGap = 2.0f;

// C++ division cuts towards zero, which would put moments just before 1970 into day 0. Taking one
// off an inexact negative quotient rounds down instead: -1 by 1000 gives -1. This holds for a
// positive `b`, the only kind passed here.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // A sum can only overflow when both operands have the same sign, so the sign of `b` alone
    // tells which end was passed.
    if (__builtin_add_overflow(a, b, &out)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return out;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        // Operands of different signs overflow downwards, equal signs upwards.
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    }
    return out;
}

// Day and month of the proleptic Gregorian date `days` after 1970-01-01.
void day_and_month(std::int64_t days, unsigned& day, unsigned& month) {
    // Counts from 1 March of year 0, so the leap day falls at the end of a counted year. For
    // `days` 0, `z` is 719468, `era` 4, `doe` 135080, `yoe` 369 and `doy` 306.
    const std::int64_t z = days + 719'468;
    const std::int64_t era = floor_div(z, 146'097);
    const std::int64_t doe = z - era * 146'097;                                        // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                  // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                       // [0, 11]
    day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    // `mp` counts months from March. For `doy` 306 it is 10, which gives day 1 and month 1: 1
    // January.
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
}

std::string two_digits(unsigned v) {
    // Keeps the last two digits and pads with a zero: 7 gives "07".
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Draws the same texts at the same sizes that support_message_bubble measures. The two must change
// together, or the text no longer fits its bubble.
void support_message_body(const SupportMessage& m, const FramePalette& palette, std::int64_t offset,
                          float limit) {
    if (m.admin) chat_text("Поддержка Kestrix", 11.0f, palette.profit, true);
    chat_text(m.text, 14.0f, palette.text, false, limit);
    chat_text(chat_time_text(m.at, offset), 10.0f, palette.dimmed_text);
}

// The bubble's size is worked out first, so an own message can sit flush with the right edge.
void support_message_bubble(const SupportMessage& m, const FramePalette& palette, std::int64_t offset,
                            float row_width) {
    const float limit = 0.75f * row_width;
    const std::string time = chat_time_text(m.at, offset);
    const ImVec2 text = chat_text_size(m.text, 14.0f, limit);
    const ImVec2 when = chat_text_size(time, 10.0f);
    float width = std::max(text.x, when.x);
    // Text, gap and time; a support message adds its header and a second gap below.
    float height = text.y + kBubbleLineGap + when.y;
    if (m.admin) {
        const ImVec2 header = chat_text_size("Поддержка Kestrix", 11.0f);
        width = std::max(width, header.x + 1.0f);
        height += header.y + kBubbleLineGap;
    }
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float bubble_w = width + 2 * kBubbleMarginX;
    const float bubble_h = height + 2 * kBubbleMarginY;
    // In a row 400 wide, an own bubble of 120 starts 280 in. One wider than the row starts at its
    // left edge instead of sliding out to the left.
    const float left = m.admin ? row.x : std::max(row.x, row.x + row_width - bubble_w);
    // Painted before the text, since later draw calls land on top.
    ImGui::GetWindowDrawList()->AddRectFilled({left, row.y}, {left + bubble_w, row.y + bubble_h},
                                              im_colour(m.admin ? palette.header_tint : kOwnBubbleColour),
                                              4.0f);
    // The vertical spacing between the lines must equal the gap counted in `height`.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, kBubbleLineGap});
    ImGui::SetCursorScreenPos({left + kBubbleMarginX, row.y + kBubbleMarginY});
    ImGui::BeginGroup();
    support_message_body(m, palette, offset, limit);
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    // Puts the next item under the bubble's lower margin and back at the row's left edge, wherever
    // the bubble stood.
    ImGui::SetCursorScreenPos({row.x, row.y + bubble_h});
}

void support_message_list(const SupportChatState& s, const FramePalette& palette, std::int64_t offset) {
    if (s.messages.empty()) {
        ImGui::Dummy({1.0f, 8.0f});
        chat_text("Напишите вопрос — команда Kestrix ответит здесь же. Сообщения сохраняются.",
                  kLabelTextSize, palette.dimmed_text, false, ImGui::GetContentRegionAvail().x);
        return;
    }
    const float width = ImGui::GetContentRegionAvail().x;
    for (const SupportMessage& m : s.messages) {
        // The message's address serves as its id, so equal texts don't share one.
        ImGui::PushID(static_cast<const void*>(&m));
        support_message_bubble(m, palette, offset, width);
        ImGui::Dummy({1.0f, 4.0f});
        ImGui::PopID();
    }
}

// True when a send was asked for.
bool support_input_row(SupportChatState& s, const FramePalette& palette) {
    bool send = false;
    // Keeps 110 free for the button, 100 wide, and the spacing before it; the box never gets
    // narrower than 40.
    const float width = std::max(ImGui::GetContentRegionAvail().x - 110.0f, 40.0f);
    // Enter sends: the box has just put its line feed at the cursor, and the ones at the end go.
    if (chat_input_box("##support_input", s.input, {width, 52.0f},
                       "Сообщение… (Enter — отправить, Shift+Enter — новая строка)", palette.dimmed_text)) {
        send = true;
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(s.sending);
    if (ImGui::Button("Отправить", {100.0f, 52.0f})) send = true;
    ImGui::EndDisabled();
    return send;
}

}  // namespace

std::string chat_time_text(std::int64_t at, std::int64_t offset_hours) {
    // The shift is made before splitting into day and time, so an offset can move the date too.
    const std::int64_t t = saturating_add(at, saturating_mul(offset_hours, 3'600'000));
    unsigned day = 0;
    unsigned month = 0;
    day_and_month(floor_div(t, kDayMs), day, month);
    std::int64_t s = floor_div(t, 1000) % 86'400;
    // `%` keeps the sign of a negative value. One millisecond before 1970 gives -1 here, becomes
    // 86399 and prints as "31.12 23:59" with no offset.
    if (s < 0) s += 86'400;
    const auto hour = static_cast<unsigned>(s / 3600);
    const auto minute = static_cast<unsigned>(s % 3600 / 60);
    return two_digits(day) + "." + two_digits(month) + " " + two_digits(hour) + ":" + two_digits(minute);
}

std::string support_button_label(std::uint64_t unread) {
    if (unread == 0) return "Поддержка";
    return "Поддержка (" + std::to_string(unread) + ")";
}

void show_support_window(DudovevoApp& app, const FramePalette& palette) {
    if (app.support_open) {
        ImGui::SetNextWindowSize({kSupportWindowWidth, kSupportWindowHeight}, ImGuiCond_FirstUseEver);
        if (ImGui::Begin("Поддержка###support", &app.support_open)) support_window_body(app, palette);
        ImGui::End();
    }
    // Runs with the window closed too, so the state learns of the closing. It comes after the
    // body, because Begin may have just cleared the flag and the body locks the same mutex.
    std::lock_guard lock(app.support_chat->mutex);
    app.support_chat->open = app.support_open;
}

void support_window_body(DudovevoApp& app, const FramePalette& palette) {
    support_chat_window(app, palette, kSupportListHeight);
}

void support_chat_window(DudovevoApp& app, const FramePalette& palette, float list_height) {
    bool send = false;
    {
        // Held for the whole drawing, as the messages, input and error are used in place, not
        // copied.
        std::lock_guard lock(app.support_chat->mutex);
        SupportChatState& s = *app.support_chat;
        // Drawing the chat counts as reading it, which also resets the number in the top bar.
        s.unread = 0;
        // With 440 asked for and 300 left, the list gets 300. The floor of 1 matters because
        // BeginChild takes a height of 0 as "use what is left".
        const float height = std::max(std::min(list_height, ImGui::GetContentRegionAvail().y), 1.0f);
        if (ImGui::BeginChild("##support_messages", {0.0f, height})) {
            // Read before this frame's content: at the end last frame, so follow what arrives now.
            const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
            support_message_list(s, palette, app.utc_offset_hours);
            // Aligns the end of the content with the lower edge; a user who scrolled up keeps the
            // position.
            if (at_end) ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
        ImGui::Dummy({1.0f, 6.0f});
        separator_line(palette.grid);
        send = support_input_row(s, palette);
        if (!s.error.empty())
            chat_text(s.error, 12.0f, palette.sells, false, ImGui::GetContentRegionAvail().x);
    }
    // Started after the lock is gone, and detached so that the frame doesn't wait for it.
    if (send) spawn(app.runtime, "support send", send_support_message(app.support_chat)).detach();
}

}  // namespace dudovevo
