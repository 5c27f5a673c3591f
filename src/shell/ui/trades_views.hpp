#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/connections.hpp"
#include "core/log.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "shell/closed_trades_model.hpp"
#include "shell/frame_palette.hpp"
#include "shell/trades_model.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

struct DudovevoApp;

// The body of "Ваши сделки": the two tabs. Buttons only fill `actions`; the frame carries them out.
void trades_window(DudovevoApp& app, const std::vector<PositionRow>& positions,
                   const std::vector<OrderRow>& orders, const FramePalette& palette,
                   const InstrumentCatalog::List& instruments, TradesWindowActions& actions);

// Every open position and resting order with their buttons, then the order size of each column.
void positions_orders_tab(DudovevoApp& app, const std::vector<PositionRow>& positions,
                          const std::vector<OrderRow>& orders, const FramePalette& palette,
                          const InstrumentCatalog::List& instruments, TradesWindowActions& actions);
void order_size_lines(DudovevoApp& app, const InstrumentCatalog::List& instruments,
                      const FramePalette& palette);

// The closed round trips of every connected connection and of the Vornex venue.
void closed_trades_tab(DudovevoApp& app, const FramePalette& palette,
                       const InstrumentCatalog::List& instruments);

// The grid of one page; a header click writes the sort fields and the page of `filter`.
void closed_trades_grid(const std::vector<ClosedTrade>& page, const CollectedTrades& collected,
                        const std::optional<ConnectionProfile>& vornex, bool vornex_session_ready,
                        const std::vector<ConnectionProfile>& connections, const FramePalette& palette,
                        std::int64_t offset_hours, TradesFilter& filter);

// The bottom row: the reset moment, the totals, the pager and the export.
void trades_reset_control(DudovevoApp& app, std::int64_t now_ms, const ClosedTradesView& view,
                          const FramePalette& palette);
void closed_trades_pager(TradesFilter& filter, std::uint64_t pages, const std::vector<ClosedTrade>& filtered,
                         const std::vector<ConnectionProfile>& connections, std::int64_t offset_hours,
                         const std::shared_ptr<LogBuffer>& log);
void page_size_menu(TradesFilter& filter);

// The framed filter row; true when a field changed in this frame.
bool trades_filter_bar(TradesFilter& filter, const std::vector<ConnectionProfile>& connections,
                       const FramePalette& palette);

}  // namespace dudovevo
