#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dudovevo {

// The finrez baseline of one connection, its previous start (one step of undo) and the coins hidden from
// its table. Kept on the GUI thread only.
struct FinrezSettings {
    std::vector<std::string> hidden;
    std::int64_t reset_ms = 0;  // 0 or less: no baseline, the period starts at local midnight
    std::int64_t prev_reset_ms = 0;

    bool operator==(const FinrezSettings&) const = default;
};

using FinrezSettingsMap = std::map<std::uint32_t, FinrezSettings>;

}  // namespace dudovevo
