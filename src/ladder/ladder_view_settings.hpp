#pragma once

#include <cstdint>

namespace dudovevo {

// Shared by every ladder, read each frame; kept in memory only, so each start begins with these.
struct LadderViewSettings {
    bool volumes_in_usd = true;         // row volumes in USD, else in coins
    float bar_min_volume = 10.0f;       // USD; rows with a smaller notional get no bar
    float density_from = 1000.0f;       // USD; rows at or above it are large volume
    float circle_gap_px = -4.0f;        // gap between neighbouring tape marks; negative overlaps
    std::uint64_t cluster_minutes = 5;  // one cluster column's interval; 0 counts as 1
    float cluster_width_px = 90.0f;     // wished width of one cluster column
};

}  // namespace dudovevo
