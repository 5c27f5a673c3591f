#pragma once

#include <array>
#include <string_view>

namespace dudovevo {

inline constexpr std::string_view kGeneralGroup = "Общие";
inline constexpr std::string_view kLadderGroup = "Стакан";

// One keyboard action. Its id keys the bindings, the file members and the dispatch.
struct HotkeyAction {
    std::string_view id;
    std::string_view title;
    std::string_view group;        // kGeneralGroup or kLadderGroup
    std::string_view default_key;  // a key text; empty for none
    bool on = false;               // on by default
    std::string_view hint;         // may be empty
};

// Every action in display order, which is also the order in which the actions of one key run.
extern const std::array<HotkeyAction, 37> hotkey_actions;

// The row of `id`; nullptr when no action has it.
const HotkeyAction* find_hotkey_action(std::string_view id);

// The title of `id`, or the id itself when no action has it.
std::string_view hotkey_title(std::string_view id);

}  // namespace dudovevo
