/*
 * Collects the endpoint bases that start with "http" and overrides them all with one address in a
 * single call.
 */
#include "support/every_rest_host.hpp"

#include <map>

#include "core/endpoints.hpp"

namespace dudovevo {

Result<void> point_every_rest_host_at(const std::string& base) {
    std::map<std::string, std::string> overrides;
    // Roles numbered after IpEcho would be left out.
    for (int role = 0; role <= static_cast<int>(Endpoint::IpEcho); ++role) {
        const std::string host(endpoint_row(static_cast<Endpoint>(role)).base);
        if (host.starts_with("http")) overrides[host] = base;
    }
    return set_endpoint_overrides(overrides);
}

}  // namespace dudovevo
