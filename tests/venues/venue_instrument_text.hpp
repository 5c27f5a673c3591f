#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// One line per row, so a mismatch shows every field at once.
inline std::vector<std::string> described(const std::vector<VenueInstrument>& rows) {
    std::vector<std::string> out;
    for (const VenueInstrument& r : rows) {
        out.push_back(r.symbol + " " + r.base + " tick=" + r.tick + " step=" + r.step +
                      " min=" + json_double_text(r.min_qty) + " size=" + json_double_text(r.contract_size) +
                      " lev=" + std::to_string(r.max_leverage));
    }
    return out;
}

inline std::vector<std::string> symbols_of(const std::vector<VenueInstrument>& rows) {
    std::vector<std::string> out;
    for (const VenueInstrument& r : rows) out.push_back(r.symbol);
    return out;
}

// Points the built-in bases of these roles at one fake on this machine.
inline Result<void> point_bases_at(std::initializer_list<Endpoint> roles, const std::string& fake) {
    std::map<std::string, std::string> overrides;
    for (Endpoint role : roles) overrides[std::string(endpoint_row(role).base)] = fake;
    return set_endpoint_overrides(overrides);
}

}  // namespace dudovevo
