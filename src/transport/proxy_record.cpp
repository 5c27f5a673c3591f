/*
 * Keeps the proxy list in two places: the plain fields as a JSON array in the data folder, the
 * passwords in the keychain. Only the record's id joins the two, through the account name built
 * from it. Loading parses each array element and then fetches its password; saving goes over the
 * passwords first and writes the file last.
 */
#include "transport/proxy_record.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/json.hpp"
#include "core/json_pretty.hpp"
#include "core/keychain.hpp"

namespace dudovevo {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// A non-negative JSON integer; floats (1.5, and 1.0 too) and texts are not ids or ports.
std::optional<std::uint64_t> non_negative_integer(const json::value* v) {
    if (v == nullptr) return std::nullopt;
    if (v->is_uint64()) return v->get_uint64();
    // Boost.JSON's parser yields int64 for integers that fit it, so an id of 7 passes here, while
    // -1 falls through to none.
    if (v->is_int64() && v->get_int64() >= 0) return static_cast<std::uint64_t>(v->get_int64());
    return std::nullopt;
}

std::string text_or_empty(const json::value* v) {
    return v != nullptr && v->is_string() ? std::string(v->get_string()) : std::string();
}

const char* kind_text(ProxyKind kind) {
    switch (kind) {
        case ProxyKind::Http: return "http";
        case ProxyKind::Socks5: return "socks5";
    }
    // Reached only by a value outside the enum; the fallback matches parsing, where an unknown
    // kind becomes Http.
    return "http";
}

// A field added here must also be read in parse_proxy_record, or it is lost on the next load.
json::value record_json(const ProxyRecord& r) {
    return json::object{
        {"host", r.host}, {"id", r.id},     {"kind", kind_text(r.kind)},
        {"name", r.name}, {"port", r.port}, {"user", r.user},
    };
}

}  // namespace

// Id 7 gives "proxy-7-pass". Stored passwords are found by this exact text, so changing the format
// would orphan them.
std::string proxy_password_account(std::uint32_t id) { return "proxy-" + std::to_string(id) + "-pass"; }

std::optional<fs::path> proxies_file_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "proxies.json";
}

std::optional<ProxyRecord> parse_proxy_record(const json::value& element) {
    if (!element.is_object()) return std::nullopt;
    ProxyRecord r;
    auto id = non_negative_integer(json_member(element, "id"));
    if (!id) return std::nullopt;
    r.id = static_cast<std::uint32_t>(*id);
    r.name = text_or_empty(json_member(element, "name"));
    const json::value* kind = json_member(element, "kind");
    // Only the exact text "socks5" selects Socks5; "SOCKS5", a number or a missing kind gives Http
    // instead of rejecting the record.
    r.kind = kind != nullptr && kind->is_string() && kind->get_string() == "socks5" ? ProxyKind::Socks5
                                                                                    : ProxyKind::Http;
    const json::value* host = json_member(element, "host");
    if (host == nullptr || !host->is_string()) return std::nullopt;
    r.host = std::string(host->get_string());
    auto port = non_negative_integer(json_member(element, "port"));
    if (!port) return std::nullopt;
    r.port = static_cast<std::uint16_t>(*port);
    r.user = text_or_empty(json_member(element, "user"));
    // Comes last, so an element rejected above costs no keychain access; it needs `r.id` already
    // set.
    r.password = keychain_read(proxy_password_account(r.id)).value_or("");
    return r;
}

std::vector<ProxyRecord> load_proxies() {
    std::vector<ProxyRecord> list;
    auto path = proxies_file_path();
    if (!path) return list;
    auto text = read_file(*path);
    if (!text) return list;
    auto parsed = parse_json(*text);
    if (!parsed || !parsed->is_array()) return list;
    for (const auto& element : parsed->get_array()) {
        if (auto r = parse_proxy_record(element)) list.push_back(std::move(*r));
    }
    return list;
}

void save_proxies(const std::vector<ProxyRecord>& list) {
    json::array array;
    array.reserve(list.size());
    for (const auto& r : list) array.push_back(record_json(r));

    // Passwords are brought up to date before the file, and also when there is no data folder.
    for (const auto& r : list) {
        // Records sharing an id share one account, so the later one in the list decides what it
        // holds.
        if (r.password.empty()) {
            keychain_delete(proxy_password_account(r.id));
        } else {
            (void)keychain_store(proxy_password_account(r.id), r.password);
        }
    }

    auto path = proxies_file_path();
    if (!path) return;
    // Atomic and owner-only, so a crash mid-write never leaves a torn list.
    (void)write_file_atomic(*path, write_json_pretty(array));
}

}  // namespace dudovevo
