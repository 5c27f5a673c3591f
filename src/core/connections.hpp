#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "core/venue_id.hpp"

namespace dudovevo {

// One saved connection. Its keys never live here: they are in the secret store (Credentials).
struct ConnectionProfile {
    std::uint32_t id = 0;
    std::string exchange{stored_id(VenueId::Vornex)};  // venue id as stored
    std::string name;
    std::array<std::uint8_t, 3> color{90, 160, 255};  // red, green, blue
    std::optional<std::uint32_t> proxy;               // id of a proxy of the proxy list
    bool view_only = false;
    bool enabled = false;  // switched on; not stored, it starts as `autoconnect`
    bool save_keys = true;
    bool autoconnect = false;
    bool proxy_on = false;

    bool operator==(const ConnectionProfile&) const = default;
};

// The keys of one connection; empty texts when absent.
struct Credentials {
    std::string api_key;
    std::string api_secret;
    std::string pass_phrase;

    bool operator==(const Credentials&) const = default;
};

// What a first start (or a list that cannot be read) gets: one switched-on Vornex connection.
std::vector<ConnectionProfile> default_connections();

// connections.json in the data folder; none without a data folder.
std::optional<std::filesystem::path> connections_file_path();

// The saved list, or the default list when there is none. A file that cannot be read or parsed is
// first moved aside to "connections.json.bad" (replacing an older one), so the next save cannot
// destroy what the user had.
std::vector<ConnectionProfile> load_connections();
std::vector<ConnectionProfile> load_connections(const std::filesystem::path& file);

// Writes the whole list, owner-only, replacing the file atomically.
Result<void> save_connections(const std::vector<ConnectionProfile>& list);
Result<void> save_connections(const std::filesystem::path& file, const std::vector<ConnectionProfile>& list);

// The file's JSON text (sorted keys, compact) and its reading; parsing fails only when the text is not
// a JSON array. Entries that are not objects are skipped; missing or ill-typed members read as defaults.
std::string connections_json(const std::vector<ConnectionProfile>& list);
Result<std::vector<ConnectionProfile>> parse_connections(std::string_view text);

}  // namespace dudovevo
