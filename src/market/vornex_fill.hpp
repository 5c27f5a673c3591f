#pragma once

#include <cstdint>
#include <string>

namespace dudovevo {

// One of the trader's own Vornex fills as the web API reports it.
struct VornexFill {
    std::string symbol_id;
    std::string side;       // "BUY_OPEN", "SELL_OPEN", "BUY_CLOSE" or "SELL_CLOSE"
    std::int64_t time = 0;  // ms since the Unix epoch
    double quantity = 0.0;
    double price = 0.0;
    double pnl = 0.0;
    double fee = 0.0;

    bool operator==(const VornexFill&) const = default;
};

}  // namespace dudovevo
