/*
 * Keeps the hotkey settings as a map, reads and writes them as JSON, and matches key texts against
 * them. Loading starts from the complete defaults and only overwrites fields, so every action has
 * an entry whatever the file holds. hotkey_text and actions_for_key form a pair: the first spells
 * a key press, the second compares that spelling with the stored keys character by character.
 */
#include "ladder/hotkey_bindings.hpp"

#include <boost/json/value.hpp>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"
#include "ladder/hotkey_actions.hpp"

namespace dudovevo {

namespace json = boost::json;
namespace fs = std::filesystem;

HotkeyBindings default_hotkeys() {
    HotkeyBindings out;
    for (const HotkeyAction& a : hotkey_actions) {
        out.emplace(std::string(a.id), HotkeyBinding{std::string(a.default_key), a.on});
    }
    return out;
}

std::optional<fs::path> hotkeys_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "hotkeys.json";
}

HotkeyBindings load_hotkeys() {
    auto path = hotkeys_file_path();
    return path ? load_hotkeys(*path) : default_hotkeys();
}

HotkeyBindings load_hotkeys(const fs::path& file) {
    auto text = read_file(file);
    return text ? parse_hotkeys(*text) : default_hotkeys();
}

HotkeyBindings parse_hotkeys(std::string_view text) {
    HotkeyBindings out = default_hotkeys();
    auto parsed = parse_json(text);
    if (!parsed || !parsed->is_object()) return out;
    const json::object& file = parsed->get_object();
    // Walks the known ids, not the file's members, so an unknown member is ignored and is gone
    // after the next save.
    for (auto& [id, binding] : out) {
        const json::value* member = file.if_contains(id);
        if (member == nullptr || !member->is_object()) continue;
        const json::object& o = member->get_object();
        // Key and switch are taken separately: {"key": 5, "on": false} keeps the default key but
        // turns the action off.
        if (const json::value* key = o.if_contains("key"); key != nullptr && key->is_string())
            binding.key = std::string(key->get_string());
        if (const json::value* on = o.if_contains("on"); on != nullptr && on->is_bool())
            binding.on = on->get_bool();
    }
    return out;
}

std::pair<std::string, json::object> hotkey_binding_json(std::string_view id, const HotkeyBinding& binding) {
    return {std::string(id), json::object{{"key", binding.key}, {"on", binding.on}}};
}

std::string hotkeys_json(const HotkeyBindings& bindings) {
    json::object o;
    for (const auto& [id, binding] : bindings) {
        auto [name, value] = hotkey_binding_json(id, binding);
        o[name] = std::move(value);
    }
    return write_json_sorted(o);
}

Result<void> save_hotkeys(const HotkeyBindings& bindings) {
    auto path = hotkeys_file_path();
    if (!path) return {};
    return save_hotkeys(*path, bindings);
}

// Atomic and owner-only: the folder also holds the session file.
Result<void> save_hotkeys(const fs::path& file, const HotkeyBindings& bindings) {
    return write_file_atomic(file, hotkeys_json(bindings));
}

std::string hotkey_text(std::string_view key, const KeyModifiers& modifiers) {
    std::string out;
    // Both flags may be set for one press, and they still give a single prefix. The fixed order
    // Ctrl, Alt, Shift matters, since "Shift+Ctrl+A" would never equal the text built here.
    if (modifiers.ctrl || modifiers.command) out += "Ctrl+";
    if (modifiers.alt) out += "Alt+";
    if (modifiers.shift) out += "Shift+";
    out += key;
    return out;
}

std::vector<std::string_view> actions_for_key(const HotkeyBindings& bindings, std::string_view text) {
    std::vector<std::string_view> out;
    // Actions without a key store an empty text, so an empty query would otherwise match every one
    // of them that is on.
    if (text.empty()) return out;
    for (const HotkeyAction& a : hotkey_actions) {
        auto it = bindings.find(a.id);
        // The view comes from the action table, not from the map, so it stays valid when the
        // bindings change.
        if (it != bindings.end() && it->second.on && it->second.key == text) out.push_back(a.id);
    }
    return out;
}

std::string spaced_key_text(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        const std::string_view piece =
            text.substr(start, plus == std::string_view::npos ? text.npos : plus - start);
        // Only the first piece starts at 0, so the separator goes before each later one:
        // "Ctrl+Shift+A" becomes "Ctrl + Shift + A".
        if (start > 0) out += " + ";
        out += piece.empty() ? std::string_view("+") : piece;
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return out;
}

}  // namespace dudovevo
