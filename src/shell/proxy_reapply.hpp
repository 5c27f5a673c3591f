#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transport/proxy_map.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

struct DudovevoApp;

// True when the id is in only one of the maps, or in both with records that differ in any field.
bool proxy_changed(const ProxyMap& old_map, const ProxyMap& new_map, std::string_view venue_id);

// The ids of either map whose proxy changed, sorted by their bytes, each once.
std::vector<std::string> changed_proxy_ids(const ProxyMap& old_map, const ProxyMap& new_map);

// "через {name} · {HTTP|SOCKS5} {host}:{port}", or "напрямую" without a proxy.
std::string proxy_route_text(const std::optional<ProxyRecord>& proxy);

// Brings the running connections in line with the proxy settings: installs the new map when it
// differs from the one installed last, then for each venue whose proxy changed logs the new route,
// restarts its column feeds, reconnects its connected connections and, for Vornex, builds a new
// web client. Venues whose proxy stayed are not touched.
void apply_proxy_changes(DudovevoApp& app);

}  // namespace dudovevo
