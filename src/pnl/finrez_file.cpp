/*
 * Keeps a map of per-connection settings as JSON text in one file of the data folder. Loading goes
 * from path to file text to parse_finrez_settings; saving goes from finrez_settings_json to a
 * replacement of the whole file. The overloads without a path only look the path up and pass it
 * on. Reading reports no error: what can't be read becomes a default, so callers get a usable map.
 */
#include "pnl/finrez_file.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <charconv>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"
#include "core/json_int64.hpp"
#include "core/json_pretty.hpp"

namespace dudovevo {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// An optional "+", then digits only, within 32 unsigned bits.
std::optional<std::uint32_t> parse_connection_id(std::string_view name) {
    // Only one sign is dropped, so "+7" gives 7, while "++7" fails at the digit check and a lone
    // "+" ends up empty.
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint32_t id = 0;
    // The digits may still be too large: "4294967296" is out of range and gives none. Leading
    // zeros pass, so "007" is 7.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return id;
}

// Only a JSON integer within the signed 64-bit range counts; a fraction form or a larger one gives 0.
std::int64_t read_moment(const json::object& o, std::string_view key) {
    return json_int64(o.if_contains(key)).value_or(0);
}

// Each field falls back by itself, so one bad field doesn't lose the others. A moment of 0 means
// no baseline to finrez_start_ms.
FinrezSettings read_entry(const json::value& value) {
    FinrezSettings entry;
    if (!value.is_object()) return entry;
    const json::object& o = value.get_object();
    entry.reset_ms = read_moment(o, "reset_ms");
    entry.prev_reset_ms = read_moment(o, "prev_reset_ms");
    if (const json::value* hidden = o.if_contains("hidden"); hidden != nullptr && hidden->is_array()) {
        for (const json::value& coin : hidden->get_array()) {
            // Elements that are not strings are skipped; the rest keep their order.
            if (coin.is_string()) entry.hidden.emplace_back(coin.get_string());
        }
    }
    return entry;
}

}  // namespace

std::optional<fs::path> finrez_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "finrez.json";
}

FinrezSettingsMap parse_finrez_settings(std::string_view text) {
    FinrezSettingsMap settings;
    auto parsed = parse_json(text);
    if (!parsed || !parsed->is_object()) return settings;
    const json::object& o = parsed->get_object();
    // In text order of the names, so of "7" and "+7" the later one wins.
    std::map<std::string, const json::value*> by_name;
    // The map holds pointers into `parsed`, which must stay alive until the next loop ends. "+"
    // sorts before the digits, so "7" wins over "+7".
    for (const auto& member : o) by_name[std::string(member.key())] = &member.value();
    for (const auto& [name, value] : by_name) {
        // A later name with the same id replaces the whole entry, without merging fields.
        if (const auto id = parse_connection_id(name)) settings[*id] = read_entry(*value);
    }
    return settings;
}

std::string finrez_settings_json(const FinrezSettingsMap& settings) {
    json::object o;
    for (const auto& [id, entry] : settings) {
        json::array hidden;
        for (const auto& coin : entry.hidden) hidden.emplace_back(coin);
        o[std::to_string(id)] = json::object{
            {"hidden", std::move(hidden)},
            {"prev_reset_ms", entry.prev_reset_ms},
            {"reset_ms", entry.reset_ms},
        };
    }
    return write_json_pretty(o);
}

FinrezSettingsMap load_finrez_settings() {
    auto path = finrez_file_path();
    return path ? load_finrez_settings(*path) : FinrezSettingsMap{};
}

// A missing file and a broken one look the same to the caller.
FinrezSettingsMap load_finrez_settings(const fs::path& file) {
    auto text = read_file(file);
    return text ? parse_finrez_settings(*text) : FinrezSettingsMap{};
}

// Without a data folder nothing is written and no line is logged.
void save_finrez_settings(const FinrezSettingsMap& settings, const std::shared_ptr<LogBuffer>& log) {
    if (auto path = finrez_file_path()) save_finrez_settings(*path, settings, log);
}

void save_finrez_settings(const fs::path& file, const FinrezSettingsMap& settings,
                          const std::shared_ptr<LogBuffer>& log) {
    auto written = write_file_atomic(file, finrez_settings_json(settings));
    // The failure isn't returned, so this line is the only sign of it.
    if (!written) append_log_line(log, "finrez.json ERROR: " + written.error().text);
}

}  // namespace dudovevo
