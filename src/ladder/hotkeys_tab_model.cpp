/*
 * Supplies the text and rows of the hotkey settings and the help grid, without drawing anything.
 * The rows come from walking the hotkey_actions table, so its order is the display order, and the
 * bindings are looked up by action id. A search goes through hotkey_filter first and the result is
 * passed to hotkey_group_rows. The only function that changes state is toggle_capture, whose
 * result key_button_text then shows.
 */
#include "ladder/hotkeys_tab_model.hpp"

#include "core/text.hpp"

namespace dudovevo {

HotkeyFamily hotkey_family(std::string_view id) {
    // The first matching test wins, so an id that starts with "size_" but ends with "_ticker"
    // belongs to Windows.
    if (id.starts_with("win_") || id.ends_with("_ticker") || id == "equal_widths")
        return HotkeyFamily::Windows;
    if (id == "close_pos" || id.starts_with("col_cancel")) return HotkeyFamily::Column;
    if (id.starts_with("compress") || id.starts_with("expand")) return HotkeyFamily::Compression;
    if (id.starts_with("size_")) return HotkeyFamily::Size;
    return HotkeyFamily::Common;
}

std::string lower_case_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + ('a' - 'A'));
            continue;
        }
        // Two-byte sequences of U+0400..U+042F: Ѐ..Џ go to ѐ..џ, А..Я to а..я.
        if ((c == 0xD0) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            unsigned cp = 0x400u + (next & 0x3Fu);
            if (next >= 0x80 && next <= 0xAF) {
                // А is D0 90: 0x410 + 0x20 = 0x430, written as D0 B0. Р is D0 A0: 0x420 + 0x20 =
                // 0x440, whose lead byte becomes D1, so both bytes are rebuilt.
                cp += next <= 0x8F ? 0x50u : 0x20u;
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
                // The second byte is already used; without this step it would be copied again.
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::string hotkey_filter(std::string_view search) { return lower_case_text(trim_white_space(search)); }

std::vector<HotkeyTabRow> hotkey_group_rows(std::string_view group, std::string_view filter) {
    std::vector<HotkeyTabRow> rows;
    for (const HotkeyAction& a : hotkey_actions) {
        if (a.group != group) continue;
        // Only the title is lowered here, so `filter` must already be in lower case.
        if (!filter.empty() && lower_case_text(a.title).find(filter) == std::string::npos) continue;
        // The comparison is with the last row kept, so rows dropped by the filter cause no
        // separator, and the first row never has one.
        const bool separator = !rows.empty() && hotkey_family(rows.back().action->id) != hotkey_family(a.id);
        rows.push_back({&a, separator});
    }
    return rows;
}

std::vector<std::string_view> also_bound_titles(const HotkeyBindings& bindings, std::string_view id) {
    std::vector<std::string_view> out;
    auto own = bindings.find(id);
    if (own == bindings.end() || own->second.key.empty()) return out;
    for (const HotkeyAction& a : hotkey_actions) {
        if (a.id == id) continue;
        auto other = bindings.find(a.id);
        if (other != bindings.end() && other->second.key == own->second.key) out.push_back(a.title);
    }
    return out;
}

std::string key_button_text(const HotkeyState& state, std::string_view id) {
    if (state.hotkey_capture && *state.hotkey_capture == id) return std::string(kCapturePrompt);
    auto it = state.hotkey_bindings.find(id);
    if (it == state.hotkey_bindings.end() || it->second.key.empty()) return std::string(kNoKey);
    return spaced_key_text(it->second.key);
}

void toggle_capture(HotkeyState& state, std::string_view id) {
    if (state.hotkey_capture && *state.hotkey_capture == id) {
        state.hotkey_capture.reset();
    } else {
        state.hotkey_capture = std::string(id);
    }
    // Cleared in both cases, so modifiers noted during one capture do not carry over into the
    // next.
    state.capture_modifiers_seen = {};
}

std::vector<HelpRow> hotkey_help_rows(const HotkeyBindings& bindings) {
    std::vector<HelpRow> rows;
    for (const HotkeyAction& a : hotkey_actions) {
        auto it = bindings.find(a.id);
        if (it != bindings.end() && it->second.on && !it->second.key.empty())
            rows.push_back({spaced_key_text(it->second.key), a.title});
    }
    // These rows are added even when no action is bound, so the grid is never empty.
    rows.push_back({"ЛКМ / ПКМ по стакану", "лимитная покупка / продажа по цене строки"});
    rows.push_back({"Колесо мыши", "прокрутка цен"});
    return rows;
}

}  // namespace dudovevo
