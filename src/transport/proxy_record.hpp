#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dudovevo {

// The protocol spoken to a proxy.
enum class ProxyKind : std::uint8_t { Http = 0, Socks5 = 1 };

// One proxy of the user's list. A plain value: the registry, tunnels and check tasks hold copies.
struct ProxyRecord {
    std::uint32_t id = 0;  // a connection's `proxy` names it; so does its secret-store item
    std::string name;      // label in the list; may be empty
    ProxyKind kind = ProxyKind::Http;
    std::string host;
    std::uint16_t port = 0;
    std::string user;      // empty: the proxy needs no login
    std::string password;  // in memory and in the secret store only, never in proxies.json

    bool operator==(const ProxyRecord&) const = default;
};

// The secret-store account of a proxy's password: "proxy-{id}-pass".
std::string proxy_password_account(std::uint32_t id);

// proxies.json in the data folder; none without a data folder.
std::optional<std::filesystem::path> proxies_file_path();

// The saved list in file order. A missing, unreadable or malformed file gives an empty list and an
// element that cannot be read is skipped; nothing is reported. Reads one password per record.
std::vector<ProxyRecord> load_proxies();

// One element of the proxies.json array; none when it is not an object, or its "id", "host" or "port"
// is missing or ill-typed. The password comes from the secret store, never from the element.
std::optional<ProxyRecord> parse_proxy_record(const boost::json::value& element);

// Updates every record's password item (stored when set, deleted when empty), then rewrites
// proxies.json without passwords. Failures are dropped: the in-memory list stays the truth.
void save_proxies(const std::vector<ProxyRecord>& list);

}  // namespace dudovevo
