#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// The preferences of prefs.json. Missing members read as these defaults.
struct Prefs {
    bool shabbat = false;       // Shabbat mode switched on in the holidays section
    bool halloween = false;     // Halloween decorations
    bool one_way_mode = false;  // "Односторонний режим" of the trading section

    bool operator==(const Prefs&) const = default;
};

// prefs.json in the data folder; none without a data folder.
std::optional<std::filesystem::path> prefs_file_path();

// Compact JSON with sorted keys: {"halloween":false,"one_way_mode":false,"shabbat":false}.
std::string prefs_json(const Prefs& prefs);
// Fails when the text is not a JSON object; a member that is missing or not a boolean keeps its default.
Result<Prefs> parse_prefs(std::string_view text);

// The saved preferences; any failure gives the defaults. Never writes.
Prefs load_prefs();
Prefs load_prefs(const std::filesystem::path& file);

// Writes the whole file, replacing it atomically.
Result<void> save_prefs(const Prefs& prefs);
Result<void> save_prefs(const std::filesystem::path& file, const Prefs& prefs);

}  // namespace dudovevo
