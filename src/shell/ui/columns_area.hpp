#pragma once

#include <span>
#include <string>
#include <vector>

#include "ladder/column_ui_result.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

struct DudovevoApp;
struct FramePalette;

// The central panel: every column's header and ladder side by side, the dividers between them and
// the column under the pointer. Appends one result per column, in column order.
void columns_area(DudovevoApp& app, const FramePalette& palette, const InstrumentCatalog::List& catalogue,
                  std::span<const OrderRow> orders, std::span<const PositionRow> positions,
                  std::vector<ColumnUiResult>& results);

// The columns as the window test reads them beside a screenshot: per column its connection, symbol,
// compression, row step and left and right edge in the window (compact JSON, an array).
std::string columns_state_json(const DudovevoApp& app, float window_width);

}  // namespace dudovevo
