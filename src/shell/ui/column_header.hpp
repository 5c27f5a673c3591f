#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/connections.hpp"
#include "ladder/column_ui_result.hpp"
#include "ladder/ladder_column.hpp"
#include "ladder/ladder_model.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

struct DudovevoApp;
struct FramePalette;

// What the columns area hands a column's header: the column's connection, the connections the venue
// picker lists, this frame's catalogue and the book values it copied under the book's lock.
struct ColumnHeaderInput {
    const ConnectionProfile* connection = nullptr;  // switched on or not; none when the id is unknown
    std::span<const ConnectionProfile> switched_on;
    const InstrumentCatalog::List* catalogue = nullptr;
    std::size_t index = 0;
    std::size_t column_count = 1;
    std::optional<double> last_trade_price;
    std::optional<std::int64_t> latency_ms;
    bool live = false;
};

// The header row inside the 32-px strip above a column's ladder, with its menus. Local changes go
// into the column; a new instrument, compression, connection or closing goes into `result`.
void column_header_box(LadderColumn& column, const LadderRect& rect, const FramePalette& palette,
                       const ColumnHeaderInput& in, ColumnUiResult& result);

// The order-size box in the rectangle the ladder gives it: size presets, size field, unit and
// leverage menu, offering no leverage above `max_leverage`.
void order_size_box(LadderColumn& column, const LadderRect& box, const FramePalette& palette,
                    std::size_t index, std::uint32_t max_leverage);

// The top bar's columns menu and ticker search; they write app.column_requests (and centre every
// column directly).
void add_column_menu(DudovevoApp& app);
void top_bar_ticker_search(DudovevoApp& app, const FramePalette& palette);

}  // namespace dudovevo
