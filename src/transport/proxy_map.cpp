/*
 * Joins connections to proxies by id, scanning the proxy list once per connection that uses one.
 */
#include "transport/proxy_map.hpp"

#include <algorithm>

namespace dudovevo {

ProxyMap build_proxy_map(const std::vector<ConnectionProfile>& connections,
                         const std::vector<ProxyRecord>& proxies) {
    ProxyMap map;
    for (const auto& c : connections) {
        if (!c.proxy_on || !c.proxy) continue;
        auto record = std::find_if(proxies.begin(), proxies.end(),
                                   [&](const ProxyRecord& p) { return p.id == *c.proxy; });
        // An id with no record claims no key, so a later connection with the same `exchange` can
        // still fill it.
        if (record == proxies.end()) continue;
        map.try_emplace(c.exchange, *record);  // keeps an earlier connection's entry
    }
    return map;
}

}  // namespace dudovevo
