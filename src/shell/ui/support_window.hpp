#pragma once

#include <cstdint>
#include <string>

#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;
struct SupportChatState;

inline constexpr float kSupportWindowWidth = 460.0f;
inline constexpr float kSupportWindowHeight = 560.0f;
inline constexpr float kSupportListHeight = 440.0f;
// The fill of the user's own bubbles.
inline constexpr Rgba kOwnBubbleColour{40, 58, 120, 255};

// "DD.MM HH:MM" of an epoch-ms moment moved by whole hours; the year is not shown. Moments near the
// ends of the 64-bit range saturate instead of overflowing.
std::string chat_time_text(std::int64_t at, std::int64_t offset_hours);

// The top bar's support entry: "Поддержка", or "Поддержка (N)" with unread replies.
std::string support_button_label(std::uint64_t unread);

// The floating window "Поддержка" while `support_open` is set, then its flag copied into the state.
void show_support_window(DudovevoApp& app, const FramePalette& palette);

// The window's body.
void support_window_body(DudovevoApp& app, const FramePalette& palette);
// The body with a message list at most `list_height` high; spawns the send when one was asked for.
void support_chat_window(DudovevoApp& app, const FramePalette& palette, float list_height);

}  // namespace dudovevo
