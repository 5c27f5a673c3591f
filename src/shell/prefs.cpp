/*
 * Stores three switches as a small JSON object and reads them back. Saving renders the values to
 * text and passes that text to the file writer; loading reads the text and parses it. The
 * overloads without a path look up the data folder first, then hand over to the ones that take a
 * path.
 */
#include "shell/prefs.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// Leaves `out` alone when the key is absent or holds another type, so the caller's initial value
// acts as the default: {"shabbat":1} keeps false, because 1 is a number.
void read_bool(const json::object& o, std::string_view key, bool& out) {
    if (const json::value* v = o.if_contains(key); v != nullptr && v->is_bool()) out = v->get_bool();
}

}  // namespace

std::optional<fs::path> prefs_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "prefs.json";
}

std::string prefs_json(const Prefs& prefs) {
    return write_json_sorted(json::object{
        {"halloween", prefs.halloween},
        {"one_way_mode", prefs.one_way_mode},
        {"shabbat", prefs.shabbat},
    });
}

Result<Prefs> parse_prefs(std::string_view text) {
    auto parsed = parse_json(text);
    if (!parsed) return parsed.error();
    if (!parsed->is_object()) return Error{"prefs.json is not a JSON object"};
    const json::object& o = parsed->get_object();
    Prefs prefs;
    read_bool(o, "shabbat", prefs.shabbat);
    read_bool(o, "halloween", prefs.halloween);
    read_bool(o, "one_way_mode", prefs.one_way_mode);
    return prefs;
}

Prefs load_prefs() {
    auto path = prefs_file_path();
    return path ? load_prefs(*path) : Prefs{};
}

Prefs load_prefs(const fs::path& file) {
    auto text = read_file(file);
    if (!text) return Prefs{};
    // The parse error is dropped here; a caller that needs the reason has to use parse_prefs.
    return parse_prefs(*text).value_or(Prefs{});
}

Result<void> save_prefs(const Prefs& prefs) {
    auto path = prefs_file_path();
    if (!path) return Error{"no data folder"};
    return save_prefs(*path, prefs);
}

Result<void> save_prefs(const fs::path& file, const Prefs& prefs) {
    return write_file_atomic(file, prefs_json(prefs));
}

}  // namespace dudovevo
