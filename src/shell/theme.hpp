#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// One colour as four bytes: red, green, blue, opacity. Theme colours are straight (not premultiplied).
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba&) const = default;
};

// Colours by key; the keys sort, which is also the order they are written in.
using ThemeColours = std::map<std::string, Rgba, std::less<>>;

// The colour theme of theme.json: a name and the two colour groups.
struct Theme {
    std::string name;
    ThemeColours app;    // the window, the bars and the ladder
    ThemeColours chart;  // kept and written as read; nothing draws from it yet

    bool operator==(const Theme&) const = default;
};

// The keys of the application group that the window and the ladder draw with, in the order the
// display section lists them.
std::span<const std::string_view> theme_app_keys();

// The built-in dark theme: every key of theme_app_keys, an empty chart group.
const Theme& default_theme();

// The colour of `key` in the application group; the default theme's colour when the theme lacks it,
// opaque black for a key no theme knows.
Rgba theme_colour(const Theme& theme, std::string_view key);

// "#RRGGBBAA" with upper-case hex digits.
std::string colour_text(Rgba c);
// Exactly "#" and eight hex digits, either case; none otherwise.
std::optional<Rgba> parse_colour_text(std::string_view text);

// theme.json in the data folder; none without a data folder.
std::optional<std::filesystem::path> theme_file_path();

// The file's JSON text: {"app": {...}, "chart": {...}, "name": ...}, sorted keys, two-space indent.
std::string theme_json(const Theme& theme);
// Fails when the text is not a JSON object. Starts from the default theme: a string "name" replaces
// its name, and every member of "app" and "chart" whose value is a colour text sets that colour;
// anything else is ignored.
Result<Theme> parse_theme(std::string_view text);

// The saved theme; any failure (no data folder, no file, unreadable, not a JSON object) gives the
// default theme. Never writes.
Theme load_theme();
Theme load_theme(const std::filesystem::path& file);

// Writes the whole theme, replacing the file atomically.
Result<void> save_theme(const Theme& theme);
Result<void> save_theme(const std::filesystem::path& file, const Theme& theme);

}  // namespace dudovevo
