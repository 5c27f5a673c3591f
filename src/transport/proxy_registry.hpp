#pragma once

#include <optional>
#include <shared_mutex>
#include <string_view>

#include "transport/proxy_map.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// Which proxy the traffic of each key goes through. Until the first install there is no map and
// everything goes direct. The map is only ever replaced whole; readers get copies of records.
class ProxyRegistry {
  public:
    void install(ProxyMap map);
    std::optional<ProxyRecord> find(std::string_view proxy_key) const;

  private:
    mutable std::shared_mutex mutex_;
    std::optional<ProxyMap> map_;
};

// The process-wide registry.
ProxyRegistry& proxy_registry();

// Replaces the process-wide map. Clients and tunnels made earlier keep the proxy they were made with.
void install_proxy_registry(ProxyMap map);

// A copy of the key's record in the process-wide map (exact, case-sensitive; the callers use the
// stored venue ids), or none: go direct.
std::optional<ProxyRecord> proxy_for(std::string_view proxy_key);

}  // namespace dudovevo
