#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/connections.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// Lets a key be looked up as a string_view without building a std::string.
struct ProxyKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A connection's `exchange` text, taken as an opaque key, to the proxy its traffic goes through.
using ProxyMap = std::unordered_map<std::string, ProxyRecord, ProxyKeyHash, std::equal_to<>>;

// For each connection in list order that has its proxy switched on and names a proxy of the list,
// its `exchange` maps to a copy of the first record with that id; the first such connection of a venue
// wins. Whether a connection is enabled plays no part.
ProxyMap build_proxy_map(const std::vector<ConnectionProfile>& connections,
                         const std::vector<ProxyRecord>& proxies);

}  // namespace dudovevo
