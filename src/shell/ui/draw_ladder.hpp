#pragma once

#include <cstddef>
#include <span>

#include "ladder/column_ui_result.hpp"
#include "ladder/ladder_model.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

struct DudovevoApp;
struct FramePalette;

// The ladder's palette slots out of the frame's palette.
LadderColours ladder_colours(const FramePalette& palette);

// Forgets the frame's clicks on rows and cancel cells: the press was for an item lying over them.
void drop_clicks(ColumnUiResult& result);

// One column's ladder in `body` of the current window: the book copied under its lock, this frame's
// pointer, wheel and clicks handed to the model, its paint commands drawn, the order-size box, the
// dividers, cursor and tooltip. Clicks and cancels go into `result`.
void draw_ladder(DudovevoApp& app, std::size_t index, const LadderRect& body, const FramePalette& palette,
                 const InstrumentInfo* instrument, std::span<const OrderRow> orders,
                 std::span<const PositionRow> positions, ColumnUiResult& result);

}  // namespace dudovevo
