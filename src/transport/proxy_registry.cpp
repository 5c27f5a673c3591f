/*
 * Holds the current map behind a reader-writer lock: installing swaps it whole under the exclusive
 * lock, lookups share the lock, and the free functions work on one process-wide instance.
 */
#include "transport/proxy_registry.hpp"

#include <mutex>
#include <utility>

namespace dudovevo {

void ProxyRegistry::install(ProxyMap map) {
    std::optional<ProxyMap> old;
    {
        std::unique_lock lock(mutex_);
        old = std::exchange(map_, std::move(map));
    }
    // `old` is freed here, after readers are let in again.
}

std::optional<ProxyRecord> ProxyRegistry::find(std::string_view proxy_key) const {
    std::shared_lock lock(mutex_);
    if (!map_) return std::nullopt;
    auto it = map_->find(proxy_key);
    if (it == map_->end()) return std::nullopt;
    // Copied while the lock is still held, so the result outlives a later install.
    return it->second;
}

ProxyRegistry& proxy_registry() {
    static ProxyRegistry registry;
    return registry;
}

void install_proxy_registry(ProxyMap map) { proxy_registry().install(std::move(map)); }

std::optional<ProxyRecord> proxy_for(std::string_view proxy_key) { return proxy_registry().find(proxy_key); }

}  // namespace dudovevo
