#pragma once

#include <cstdint>
#include <string>

namespace dudovevo {

// One instrument as a venue's list gives it, before the catalogue turns it into its own record.
struct VenueInstrument {
    std::string symbol;
    std::string base;
    std::string tick;  // price step as decimal text
    std::string step;  // quantity step as decimal text
    double min_qty = 0.0;
    // Base coin per contract; lists without contracts leave it at 1.
    double contract_size = 1.0;
    std::uint32_t max_leverage = 1;
};

}  // namespace dudovevo
