#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ladder/hotkey_actions.hpp"
#include "ladder/hotkey_dispatch.hpp"

namespace dudovevo {

inline constexpr std::string_view kCapturePrompt = "нажмите клавишу… (Esc — отмена)";
inline constexpr std::string_view kNoKey = "не задано";

// Rows of one family sit together; a line parts two families.
enum class HotkeyFamily { Common, Windows, Column, Compression, Size };
HotkeyFamily hotkey_family(std::string_view id);

// The text in lower case: ASCII and Cyrillic letters; everything else as it is.
std::string lower_case_text(std::string_view text);

// The search text as the rows are filtered by: trimmed and in lower case; empty shows every row.
std::string hotkey_filter(std::string_view search);

struct HotkeyTabRow {
    const HotkeyAction* action = nullptr;
    bool separator_before = false;
};

// The rows of `group` whose lower-case title contains `filter`, in table order, with a separator
// before each row whose family differs from the row shown before it.
std::vector<HotkeyTabRow> hotkey_group_rows(std::string_view group, std::string_view filter);

// The titles of the other actions bound to exactly the key of `id` (on or off), in table order; none
// when `id` has no key.
std::vector<std::string_view> also_bound_titles(const HotkeyBindings& bindings, std::string_view id);

// What the key button of `id` shows: the capture prompt, the spaced key or kNoKey.
std::string key_button_text(const HotkeyState& state, std::string_view id);

// A click on the key button of `id`: the capture moves to `id`, or ends when it was there.
void toggle_capture(HotkeyState& state, std::string_view id);

struct HelpRow {
    std::string key;
    std::string_view text;
};

// The help grid: every action that is on and has a key, in table order (spaced key, title), then the
// two mouse rows.
std::vector<HelpRow> hotkey_help_rows(const HotkeyBindings& bindings);

}  // namespace dudovevo
