#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "account/order_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// What the user did in one column during one frame; the frame update applies it after all columns.
struct ColumnUiResult {
    std::vector<OrderRow> cancel_orders;
    std::optional<InstrumentInfo> picked_instrument;
    std::optional<std::uint32_t> new_compression;
    std::optional<std::uint32_t> new_connection_id;
    std::optional<std::pair<const char*, double>> place_order;  // "BUY_OPEN" or "SELL_OPEN", price
    bool close_column = false;
};

}  // namespace dudovevo
