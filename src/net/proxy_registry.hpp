#pragma once

#include <optional>
#include <shared_mutex>
#include <string_view>

#include "net/proxy_map.hpp"
#include "net/proxy_record.hpp"

namespace dudovevo {

// Which proxy each venue's traffic goes through. Until the first install there is no map and every
// venue goes direct. The map is only ever replaced whole; readers get copies of records.
class ProxyRegistry {
  public:
    void install(ProxyMap map);
    std::optional<ProxyRecord> find(std::string_view venue_id) const;

  private:
    mutable std::shared_mutex mutex_;
    std::optional<ProxyMap> map_;
};

// The process-wide registry.
ProxyRegistry& proxy_registry();

// Replaces the process-wide map. Clients and tunnels made earlier keep the proxy they were made with.
void install_proxy_registry(ProxyMap map);

// A copy of the venue's record in the process-wide map (exact, case-sensitive venue id), or none:
// go direct.
std::optional<ProxyRecord> proxy_for(std::string_view venue_id);

}  // namespace dudovevo
