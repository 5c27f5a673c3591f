#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "market/order_intent.hpp"
#include "market/order_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// What the user did in one column during one frame; the frame update applies it after all columns.
struct ColumnUiResult {
    std::vector<OrderRow> cancel_orders;
    std::optional<InstrumentInfo> picked_instrument;
    std::optional<std::uint32_t> new_compression;
    std::optional<std::uint32_t> new_connection_id;
    std::optional<std::pair<OrderIntent, double>> place_order;  // buy or sell to open, price
    bool close_column = false;
};

}  // namespace dudovevo
