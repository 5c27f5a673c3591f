#pragma once

#include <cstdint>
#include <vector>

#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "shell/frame_palette.hpp"
#include "shell/trades_model.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

struct DudovevoApp;

// "Финрез" (760 x 420) while `finrez_open`: a settings change writes finrez.json and makes the next
// frame refresh every connection at once.
void finrez_window_frame(DudovevoApp& app, const FramePalette& palette, std::int64_t now_ms);

// "Ваши сделки" (1120 x 520) while `trades_open`; its requests land in `actions`.
void trades_window_frame(DudovevoApp& app, const FramePalette& palette,
                         const InstrumentCatalog::List& instruments, const std::vector<OrderRow>& orders,
                         const std::vector<PositionRow>& positions, TradesWindowActions& actions);

}  // namespace dudovevo
