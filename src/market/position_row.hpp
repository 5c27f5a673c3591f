#pragma once

#include <cstdint>
#include <string>

namespace dudovevo {

// One open position of one connection.
struct PositionRow {
    std::string symbol;
    // As the venue sends it; "spot" for spot holdings; may be empty.
    std::string leverage;
    // Never negative; the side is in is_long.
    double size = 0.0;
    // What a market close sends: size, except where a reader knows better (spot: the free balance).
    double close_size = 0.0;
    // 0 when unknown.
    double entry_price = 0.0;
    // 0 when unknown or not applicable.
    double liquidation_price = 0.0;
    std::uint32_t connection_id = 0;
    bool is_long = false;

    bool operator==(const PositionRow&) const = default;
};

}  // namespace dudovevo
