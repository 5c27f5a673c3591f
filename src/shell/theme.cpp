/*
 * Keeps a colour theme as maps from key to colour, and converts it to and from the JSON text of a
 * file. One built-in table supplies the default colours and the key list. Parsing starts from a
 * copy of the default theme and lays the file's entries over it, so a partial file still gives a
 * full set of colours. Lookups fall back to the same default, which covers themes built in other
 * ways.
 */
#include "shell/theme.hpp"

#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"
#include "core/json_pretty.hpp"
#include "core/text.hpp"

namespace dudovevo {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

struct DefaultColour {
    std::string_view key;
    Rgba colour;
};

// A dark theme: quiet backgrounds so that the book's volumes and the prices carry the colour.
constexpr std::array<DefaultColour, 19> kDefaultColours = {{
    {"bg", {20, 22, 26, 255}},
    {"bg2", {28, 31, 36, 255}},
    {"top_panel", {32, 35, 41, 255}},
    {"top_text", {216, 220, 226, 255}},
    {"header", {38, 42, 49, 255}},
    {"text", {216, 220, 226, 255}},
    {"buys", {47, 158, 106, 255}},
    {"sells", {208, 71, 79, 255}},
    {"best_ask", {224, 100, 107, 255}},
    {"best_bid", {61, 186, 128, 255}},
    {"cluster_buy", {47, 158, 106, 128}},
    {"cluster_sell", {208, 71, 79, 128}},
    {"asks", {90, 42, 48, 255}},
    {"bids", {31, 74, 56, 255}},
    {"volume", {143, 163, 191, 255}},
    {"big_volume", {242, 193, 78, 255}},
    {"profit", {61, 186, 128, 255}},
    {"loss", {224, 100, 107, 255}},
    {"grid", {46, 51, 59, 255}},
}};

// Derives the keys from the colour table at compile time, so a colour added there joins the list
// and the two cannot drift apart. The array size in the table's declaration has to grow with it.
constexpr std::array<std::string_view, kDefaultColours.size()> app_keys() {
    std::array<std::string_view, kDefaultColours.size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kDefaultColours[i].key;
    return keys;
}

constexpr std::array<std::string_view, kDefaultColours.size()> kAppKeys = app_keys();

// The chart group stays empty here; it gets entries only from a parsed file or from a caller.
Theme make_default_theme() {
    Theme t;
    t.name = "dark";
    for (const DefaultColour& c : kDefaultColours) t.app.emplace(std::string(c.key), c.colour);
    return t;
}

json::object colours_json(const ThemeColours& colours) {
    json::object o;
    for (const auto& [key, colour] : colours) o[key] = colour_text(colour);
    return o;
}

// Entries are judged one by one: a value that is no string or no colour text is skipped and the
// rest still count. When the group is absent or not an object, `out` keeps what it held.
void read_colours(const json::value* group, ThemeColours& out) {
    if (group == nullptr || !group->is_object()) return;
    for (const auto& member : group->get_object()) {
        if (!member.value().is_string()) continue;
        // Keys outside the built-in table are stored too, so they survive a load followed by a
        // save.
        if (auto c = parse_colour_text(member.value().get_string())) out[std::string(member.key())] = *c;
    }
}

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> theme_app_keys() { return kAppKeys; }

const Theme& default_theme() {
    // Built on the first call; later calls return a reference to the same object.
    static const Theme theme = make_default_theme();
    return theme;
}

// The map's transparent comparison lets `find` take the string_view directly, without building a
// std::string for each lookup.
Rgba theme_colour(const Theme& theme, std::string_view key) {
    if (auto it = theme.app.find(key); it != theme.app.end()) return it->second;
    const Theme& fallback = default_theme();
    if (auto it = fallback.app.find(key); it != fallback.app.end()) return it->second;
    return Rgba{0, 0, 0, 255};
}

std::string colour_text(Rgba c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (std::uint8_t byte : {c.r, c.g, c.b, c.a}) {
        // The high four bits come first: 47 is 0x2F and is written "2F".
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

std::optional<Rgba> parse_colour_text(std::string_view text) {
    // With the length fixed at 9, the indexes in the loop below stay in range, the last one being
    // 8.
    if (text.size() != 9 || text[0] != '#') return std::nullopt;
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Pair `i` sits at positions 1 + 2i and 2 + 2i, so green, with i = 1, is read from 3 and
        // 4. "2F" gives 2 * 16 + 15 = 47. A negative digit value marks a character that is not
        // hexadecimal.
        const int hi = hex_value(text[1 + 2 * i]);
        const int lo = hex_value(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::optional<fs::path> theme_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "theme.json";
}

std::string theme_json(const Theme& theme) {
    return write_json_pretty(json::object{
        {"app", colours_json(theme.app)},
        {"chart", colours_json(theme.chart)},
        {"name", theme.name},
    });
}

Result<Theme> parse_theme(std::string_view text) {
    auto parsed = parse_json(text);
    if (!parsed) return parsed.error();
    if (!parsed->is_object()) return Error{"theme.json is not a JSON object"};
    // A copy, so the shared default is not altered. A file holding just {"app":{"bg":"#000000FF"}}
    // changes that one colour and leaves the other eighteen and the name.
    Theme theme = default_theme();
    if (const json::value* name = json_member(*parsed, "name"); name != nullptr && name->is_string()) {
        theme.name = std::string(name->get_string());
    }
    read_colours(json_member(*parsed, "app"), theme.app);
    read_colours(json_member(*parsed, "chart"), theme.chart);
    return theme;
}

Theme load_theme() {
    auto path = theme_file_path();
    return path ? load_theme(*path) : default_theme();
}

Theme load_theme(const fs::path& file) {
    auto text = read_file(file);
    if (!text) return default_theme();
    // Text that cannot be parsed costs the whole theme, while a bad entry inside a valid object
    // costs only itself.
    return parse_theme(*text).value_or(default_theme());
}

Result<void> save_theme(const Theme& theme) {
    auto path = theme_file_path();
    // Saving reports the missing folder, whereas loading quietly falls back to the default theme.
    if (!path) return Error{"no data folder"};
    return save_theme(*path, theme);
}

Result<void> save_theme(const fs::path& file, const Theme& theme) {
    return write_file_atomic(file, theme_json(theme));
}

}  // namespace dudovevo
