#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/connections.hpp"
#include "market/vornex_fill.hpp"
#include "pnl/closed_trade.hpp"
#include "pnl/trade_history.hpp"
#include "shell/trades_model.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// The closed round trips of one frame before filtering, with what the grid says about the loads.
struct CollectedTrades {
    std::vector<ClosedTrade> trades;
    std::vector<std::pair<std::string, std::string>> errors;  // connection name, error text
    std::vector<std::string> truncated;                       // names whose list may miss older trips
    bool loading = false;
};

// What one frame gathers from: the Vornex fills (none until the first load), the stored histories and
// the ids of the connected connections in the order of their map.
struct TradeSources {
    std::optional<std::vector<VornexFill>> vornex_fills;
    bool vornex_session_ready = false;
    std::map<std::uint32_t, TradeHistoryEntry> history;
    std::vector<std::uint32_t> connected_ids;
};

// The Vornex rows first (carrying the first Vornex connection's id), then the stored rows of every
// connected connection. A failed last load gives its error row and still its last good rows.
CollectedTrades collect_closed_trades(const TradeSources& sources,
                                      const std::vector<ConnectionProfile>& connections,
                                      const InstrumentCatalog::List& instruments);

// The first connection of the Vornex venue.
std::optional<ConnectionProfile> first_vornex_connection(const std::vector<ConnectionProfile>& connections);

// The filtered, ordered list of one frame with its totals and the shown page.
struct ClosedTradesView {
    std::vector<ClosedTrade> rows;  // every page, in the grid's order
    double net_total = 0.0;
    double fee_total = 0.0;
    std::uint64_t pages = 1;
    std::size_t page_begin = 0;
    std::size_t page_end = 0;
};

// Filters with the window's fields, orders by the chosen column (newest close first while none is
// chosen) and cuts the page, clamping `filter.page` to the last one.
ClosedTradesView closed_trades_view(std::vector<ClosedTrade> collected, TradesFilter& filter,
                                    std::int64_t trades_reset_ms, std::optional<std::int64_t> from_ms,
                                    std::optional<std::int64_t> to_ms);

// The close-time bounds of the typed dates: from the local midnight of the first day, up to the end of
// the last day; a text that is no date sets no bound.
struct CloseTimeBounds {
    std::optional<std::int64_t> from_ms;
    std::optional<std::int64_t> to_ms;
};
CloseTimeBounds close_time_bounds(std::string_view from_text, std::string_view to_text,
                                  std::int64_t offset_hours, std::int64_t now_ms);

// The symbol filter as matching takes it: trimmed at both ends and upper-cased.
std::string symbol_filter_text(std::string_view typed);

// The grid's thirteen columns.
inline constexpr std::size_t kClosedTradeColumns = 13;
extern const std::array<const char*, kClosedTradeColumns> kClosedTradeTitles;
bool column_is_sortable(std::size_t column);
// The column the header marks: the chosen one, else "Время закрытия".
std::size_t active_sort_column(const TradesFilter& filter);
// A header click: the active column flips its direction; another starts ascending for "Тикер" and
// descending for the rest. Back to the first page either way.
void click_sort_header(TradesFilter& filter, std::size_t column);

// The pager's buttons; the page never goes below 0 nor past the last page.
void page_first(TradesFilter& filter);
void page_previous(TradesFilter& filter);
void page_next(TradesFilter& filter, std::uint64_t pages);
void page_last(TradesFilter& filter, std::uint64_t pages);
inline constexpr std::array<std::uint64_t, 4> kPageSizes{15, 30, 50, 100};
void choose_page_size(TradesFilter& filter, std::uint64_t size);
std::string page_label(const TradesFilter& filter, std::uint64_t pages);

// The filter bar's edits; each answers whether anything changed.
bool choose_connection_filter(TradesFilter& filter, std::optional<std::uint32_t> id);
bool choose_side_filter(TradesFilter& filter, std::uint8_t side);
void clear_trades_filter(TradesFilter& filter);
// A filter naming a connection that no longer exists is dropped, so "Все" shows everything.
bool drop_missing_connection_filter(TradesFilter& filter, const std::vector<ConnectionProfile>& connections);
std::string connection_filter_label(const TradesFilter& filter,
                                    const std::vector<ConnectionProfile>& connections);
extern const std::array<const char*, 3> kSideFilterTitles;

// The texts of one trade row that do not depend on the clock.
struct ClosedTradeCells {
    std::string symbol;
    std::string direction;
    std::string qty;
    std::string fills_hover;
    std::string volume;
    std::string entry_price;
    std::string exit_price;
    std::string percent;
    std::string net;
    std::string fee;
};
ClosedTradeCells closed_trade_cells(const ClosedTrade& trade);

// "{}: {}" with the name and the first 140 characters (not bytes) of the error.
std::string history_error_row(const std::string& name, const std::string& error);

}  // namespace dudovevo
