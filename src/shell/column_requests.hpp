#pragma once

#include <cstdint>
#include <optional>

#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// An instrument chosen in the top bar's ticker search, with the connection it was listed under.
struct TickerPick {
    std::uint32_t connection_id = 0;
    InstrumentInfo instrument;
};

// What the top bar asked of the column list this frame; the frame's column housekeeping applies it
// after the columns are drawn and clears it.
struct ColumnRequests {
    bool add_column = false;
    bool close_others = false;
    std::optional<TickerPick> ticker_pick;
};

}  // namespace dudovevo
