/*
 * Redirects the program's bases and URLs by a replaceable map from normalised origins to other
 * bases. Text from a file or a caller passes through checked_overrides, which accepts or refuses
 * it as a whole, and install then publishes the finished map. endpoint() and rewrite_url() each
 * take a snapshot of that map and look up the origin they have read. A base may pass through both,
 * so no target may itself be a key; otherwise it would be redirected twice.
 */
#include "core/endpoints.hpp"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "core/text.hpp"

namespace dudovevo {
namespace {

struct Origin {
    std::string scheme;  // lower case
    std::string host;    // lower case, brackets kept for IPv6
    std::uint16_t port = 0;
    std::size_t length = 0;  // bytes of scheme://host[:port] in the text it was read from

    // Two spellings of one origin give one key: "HTTPS://Api.X.com" and "https://api.x.com:443".
    std::string key() const { return scheme + "://" + host + ":" + std::to_string(port); }
    bool in_clear() const { return scheme == "http" || scheme == "ws"; }
    bool is_websocket() const { return scheme == "ws" || scheme == "wss"; }
};

// Changes ASCII letters only and ignores the locale, so a key does not depend on the machine's
// settings.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f'); }

// Checks the brackets and the allowed characters, not the grouping of the address. The shortest
// text accepted has four characters, such as "[::]".
bool is_ipv6_literal(std::string_view h) {
    if (h.size() < 4 || h.front() != '[' || h.back() != ']') return false;
    for (char c : h.substr(1, h.size() - 2)) {
        if (!is_hex(c) && c != ':' && c != '.') return false;
    }
    return true;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    return std::nullopt;
}

// Reads scheme://host[:port] at the start of `text`; the authority ends at '/', '?', '#' or the end,
// so "https://fapi.binance.com.evil" is the host "fapi.binance.com.evil". User info, an empty or
// out-of-range port and any other scheme give nothing.
std::optional<Origin> read_origin(std::string_view text) {
    const auto sep = text.find("://");
    if (sep == std::string_view::npos) return std::nullopt;
    Origin o;
    o.scheme = lowered(text.substr(0, sep));
    // A scheme without a default port is refused here, so this table is also the list of accepted
    // schemes.
    const auto port_default = default_port(o.scheme);
    if (!port_default) return std::nullopt;

    const auto start = sep + 3;
    const auto end = std::min(text.find_first_of("/?#", start), text.size());
    const std::string_view authority = text.substr(start, end - start);
    std::string_view host = authority;
    std::string_view port;
    const auto colon = authority.rfind(':');
    // A colon with "]" after it lies inside an IPv6 address. "[::1]" therefore has no port, while
    // "[::1]:8080" splits at its last colon into "[::1]" and "8080".
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        // Further down, an empty port means that none was given, so "host:" has to be refused here
        // or it would pass as the default port.
        if (port.empty()) return std::nullopt;
    }
    if (!is_host_name(host) && !is_ipv6_literal(host)) return std::nullopt;
    o.host = lowered(host);
    o.port = *port_default;
    if (!port.empty()) {
        unsigned value = 0;
        const auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole text must be digits: "80a" stops early, "+80" does not parse, and a number too
        // big for unsigned sets ec.
        if (ec != std::errc{} || p != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        o.port = static_cast<std::uint16_t>(value);
    }
    // Counts bytes of the original text, not of the normalised key, so rewrite_url can cut the URL
    // exactly where its path begins.
    o.length = end;
    return o;
}

// A base is an origin and nothing more: no path, no query, not even a trailing "/".
std::optional<Origin> read_base(std::string_view text) {
    auto o = read_origin(text);
    if (!o || o->length != text.size()) return std::nullopt;
    return o;
}

bool is_ipv4_loopback(std::string_view h) {
    int parts = 0;
    std::size_t pos = 0;
    while (pos <= h.size()) {
        const auto dot = std::min(h.find('.', pos), h.size());
        unsigned value = 0;
        const auto [p, ec] = std::from_chars(h.data() + pos, h.data() + dot, value);
        if (ec != std::errc{} || p != h.data() + dot || value > 255) return false;
        if (parts == 0 && value != 127) return false;
        ++parts;
        pos = dot + 1;
    }
    return parts == 4;
}

bool is_loopback(const Origin& o) {
    // The host is already in lower case. Only the short form "[::1]" is recognised; a longer
    // spelling of the same address counts as remote.
    return o.host == "localhost" || o.host == "[::1]" || is_ipv4_loopback(o.host);
}

// Quotes and escapes the text, so a line break inside a bad entry cannot split the error message.
std::string as_json_text(std::string_view text) { return boost::json::serialize(boost::json::string(text)); }

// Normalised key -> the base to use instead. Installed whole and never changed afterwards, so a
// reader copies the pointer under the lock and looks up without it.
using OverrideMap = std::unordered_map<std::string, std::string>;

struct OverrideState {
    std::shared_mutex mutex;
    std::shared_ptr<const OverrideMap> map;
};

// The state is built on first use, and the language makes that initialisation thread-safe.
OverrideState& override_state() {
    static OverrideState state;
    return state;
}

// The returned pointer keeps its map alive even if another thread installs a new one meanwhile.
// Null means that no overrides were set.
std::shared_ptr<const OverrideMap> current_overrides() {
    auto& state = override_state();
    std::shared_lock lock(state.mutex);
    return state.map;
}

void install(std::shared_ptr<const OverrideMap> map) {
    auto& state = override_state();
    std::unique_lock lock(state.mutex);
    state.map = std::move(map);
}

Result<std::shared_ptr<const OverrideMap>> checked_overrides(const std::map<std::string, std::string>& raw) {
    constexpr std::string_view kForm =
        " is not a base of the form scheme://host[:port] (http, https, ws or wss)";
    auto map = std::make_shared<OverrideMap>();
    std::vector<std::pair<Origin, std::string_view>> targets;
    for (const auto& [from, to] : raw) {
        const auto key = read_base(from);
        if (!key) return Error{as_json_text(from) + std::string(kForm)};
        const auto target = read_base(to);
        if (!target) return Error{as_json_text(to) + std::string(kForm)};
        if (key->is_websocket() != target->is_websocket()) {
            return Error{as_json_text(from) + " and " + as_json_text(to) + " do not speak the same protocol"};
        }
        // Signed requests carry keys and signatures in their headers: plain HTTP only to this machine.
        if (target->in_clear() && !is_loopback(*target)) {
            return Error{as_json_text(to) +
                         " would travel unencrypted (http and ws are for this machine only)"};
        }
        if (!map->emplace(key->key(), to).second) return Error{as_json_text(from) + " is given twice"};
        targets.emplace_back(*target, to);
    }
    // A target that is also a key would be redirected a second time by rewrite_url.
    for (const auto& [target, text] : targets) {
        // Runs after the first loop because a later entry may supply the key. It also refuses a
        // base mapped to itself.
        if (map->contains(target.key())) return Error{as_json_text(text) + " is itself overridden"};
    }
    return std::shared_ptr<const OverrideMap>(std::move(map));
}

Result<std::map<std::string, std::string>> read_override_file(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Error{"cannot be read"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Error{"cannot be read"};

    auto doc = parse_json(text.str());
    if (!doc) return doc.error();
    if (!doc->is_object()) return Error{"not a JSON object"};
    std::map<std::string, std::string> raw;
    for (const auto& member : doc->get_object()) {
        if (!member.value().is_string()) {
            return Error{"the value of " + as_json_text(member.key()) + " is not a text"};
        }
        raw[std::string(member.key())] = std::string(member.value().get_string());
    }
    return raw;
}

}  // namespace

std::string endpoint(Endpoint e) {
    const std::string_view base = endpoint_row(e).base;
    if (const auto map = current_overrides()) {
        if (const auto o = read_base(base)) {
            if (const auto it = map->find(o->key()); it != map->end()) return it->second;
        }
    }
    return std::string(base);
}

std::string rewrite_url(std::string_view url) {
    const auto map = current_overrides();
    if (!map || map->empty()) return std::string(url);
    const auto o = read_origin(url);
    if (!o) return std::string(url);
    const auto it = map->find(o->key());
    if (it == map->end()) return std::string(url);
    return it->second + std::string(url.substr(o->length));
}

Result<void> set_endpoint_overrides(const std::map<std::string, std::string>& overrides) {
    auto map = checked_overrides(overrides);
    if (!map) return map.error();
    install(std::move(*map));
    return {};
}

void clear_endpoint_overrides() { install(nullptr); }

void load_endpoint_overrides(const std::filesystem::path& file) {
    std::error_code ec;
    // Returns only when the file is known to be absent. If the check itself fails, ec is set and
    // the read below reports the problem.
    if (!std::filesystem::exists(file, ec) && !ec) return;

    auto raw = read_override_file(file);
    Result<void> applied = raw ? set_endpoint_overrides(*raw) : Result<void>(raw.error());
    if (!applied) {
        std::cerr << file.string() << ": " << applied.error().text << "; endpoint overrides ignored\n";
        return;
    }
    for (const auto& [from, to] : *raw) std::cerr << "endpoint override: " << from << " -> " << to << '\n';
}

}  // namespace dudovevo
