/*
 * Turns the list of connection profiles into JSON text and back, and keeps it in one file of the
 * data folder. Loading reads the file, parses it and builds each profile over the struct's
 * defaults, so a missing or ill-typed member costs only that member. If reading or parsing fails
 * as a whole, the file is renamed and the default list is returned, so loading gives its caller a
 * list rather than an error. Saving does report errors. The overloads without a path look up the
 * folder and pass on to those that take one.
 */
#include "core/connections.hpp"

#include <boost/json.hpp>
#include <cstdio>
#include <limits>
#include <system_error>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"

namespace dudovevo {

namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

// Takes the null pointer that `if_contains` gives for a missing key, and answers none for a wrong
// type, a negative number or one above `max`. Doubles are refused even when whole, such as 3.0.
std::optional<std::uint64_t> read_unsigned(const json::value* v, std::uint64_t max) {
    if (v == nullptr) return std::nullopt;
    if (v->is_uint64() && v->get_uint64() <= max) return v->get_uint64();
    // The parser stores ordinary integers as int64 and uses uint64 only for those too large for
    // it, so both kinds must be accepted. The sign is checked before the cast, which would turn -1
    // into a huge value.
    if (v->is_int64() && v->get_int64() >= 0 && static_cast<std::uint64_t>(v->get_int64()) <= max) {
        return static_cast<std::uint64_t>(v->get_int64());
    }
    return std::nullopt;
}

// Leaves `out` untouched when the key is missing or not a bool, so the caller's default stands;
// `read_string` works the same way.
void read_bool(const json::object& o, std::string_view key, bool& out) {
    if (auto it = o.find(key); it != o.end() && it->value().is_bool()) out = it->value().get_bool();
}

void read_string(const json::object& o, std::string_view key, std::string& out) {
    if (auto it = o.find(key); it != o.end() && it->value().is_string()) out = it->value().get_string();
}

ConnectionProfile read_profile(const json::object& o) {
    constexpr auto kU32 = std::numeric_limits<std::uint32_t>::max();
    ConnectionProfile p;
    if (auto id = read_unsigned(o.if_contains("id"), kU32)) p.id = static_cast<std::uint32_t>(*id);
    read_string(o, "exchange", p.exchange);
    read_string(o, "name", p.name);
    // The colour is taken whole or not at all: [255, 0, 300] fails on its third number and the
    // default colour stays, rather than a mix of the two.
    if (const json::value* c = o.if_contains("color"); c && c->is_array() && c->get_array().size() == 3) {
        std::array<std::uint8_t, 3> rgb{};
        bool ok = true;
        for (std::size_t i = 0; i < 3 && ok; ++i) {
            auto b = read_unsigned(&c->get_array()[i], 255);
            ok = b.has_value();
            if (ok) rgb[i] = static_cast<std::uint8_t>(*b);
        }
        if (ok) p.color = rgb;
    }
    // A stored null is no integer, so it reads as no proxy, which matches what `write_profile`
    // writes for one.
    if (auto proxy = read_unsigned(o.if_contains("proxy"), kU32))
        p.proxy = static_cast<std::uint32_t>(*proxy);
    read_bool(o, "view_only", p.view_only);
    read_bool(o, "save_keys", p.save_keys);
    read_bool(o, "autoconnect", p.autoconnect);
    read_bool(o, "proxy_on", p.proxy_on);
    // Must follow the read of `autoconnect`, since `enabled` has no member of its own in the file.
    p.enabled = p.autoconnect;
    return p;
}

json::object write_profile(const ConnectionProfile& p) {
    json::object o;
    o["id"] = p.id;
    o["exchange"] = p.exchange;
    o["name"] = p.name;
    o["color"] = json::array{p.color[0], p.color[1], p.color[2]};
    if (p.proxy) {
        o["proxy"] = *p.proxy;
    } else {
        o["proxy"] = nullptr;
    }
    o["view_only"] = p.view_only;
    o["save_keys"] = p.save_keys;
    o["autoconnect"] = p.autoconnect;
    o["proxy_on"] = p.proxy_on;
    return o;
}

// Keeps the newest bad copy: an older one is replaced by the rename.
void move_aside(const fs::path& file) {
    // `+=` appends to the whole name, giving "connections.json.bad"; `replace_extension` would
    // lose the ".json".
    fs::path bad = file;
    bad += ".bad";
    std::rename(file.c_str(), bad.c_str());
}

}  // namespace

// `exchange` is not set here because the struct's initializer already names the venue.
std::vector<ConnectionProfile> default_connections() {
    ConnectionProfile p;
    p.id = 1;
    p.name = "Vornex";
    p.enabled = true;
    p.autoconnect = true;
    return {p};
}

std::optional<fs::path> connections_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "connections.json";
}

std::string connections_json(const std::vector<ConnectionProfile>& list) {
    json::array a;
    a.reserve(list.size());
    for (const ConnectionProfile& p : list) a.push_back(write_profile(p));
    return write_json_sorted(a);
}

Result<std::vector<ConnectionProfile>> parse_connections(std::string_view text) {
    auto doc = parse_json(text);
    if (!doc) return doc.error();
    if (!doc->is_array()) return Error{"connections: not a JSON array"};
    // An empty array is a valid list and stays empty; it does not bring back the default
    // connection.
    std::vector<ConnectionProfile> list;
    for (const json::value& entry : doc->get_array()) {
        if (entry.is_object()) list.push_back(read_profile(entry.get_object()));
    }
    return list;
}

std::vector<ConnectionProfile> load_connections(const fs::path& file) {
    std::error_code ec;
    // `symlink_status` looks at the link itself, so a link to a missing target counts as an
    // existing file and is moved aside below instead of being taken for a first start.
    if (!fs::exists(fs::symlink_status(file, ec))) return default_connections();
    auto text = read_file(file);
    // Folds a failed read into the same error result as a failed parse, so one branch handles
    // both.
    auto list = text ? parse_connections(*text) : Result<std::vector<ConnectionProfile>>(Error{"unreadable"});
    if (!list) {
        move_aside(file);
        return default_connections();
    }
    return std::move(*list);
}

std::vector<ConnectionProfile> load_connections() {
    auto file = connections_file_path();
    if (!file) return default_connections();
    return load_connections(*file);
}

Result<void> save_connections(const fs::path& file, const std::vector<ConnectionProfile>& list) {
    return write_file_atomic(file, connections_json(list));
}

Result<void> save_connections(const std::vector<ConnectionProfile>& list) {
    auto file = connections_file_path();
    if (!file) return Error{"no data folder"};
    return save_connections(*file, list);
}

}  // namespace dudovevo
