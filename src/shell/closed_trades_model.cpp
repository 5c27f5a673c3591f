/*
 * Prepares the closed trades table, from the sources down to the text of its cells.
 * collect_closed_trades merges folded Vornex fills with the histories of the connected profiles,
 * closed_trades_view filters, sorts, totals and pages them, and closed_trade_cells formats a row.
 * TradesFilter carries the user's choices between frames, and the small functions further down
 * change it. Columns are known by their index in the title array throughout.
 */
#include "shell/closed_trades_model.hpp"

#include <algorithm>
#include <compare>
#include <limits>

#include "core/date_time.hpp"
#include "core/decimal_format.hpp"
#include "core/text.hpp"
#include "pnl/trade_fold.hpp"
#include "pnl/trade_text.hpp"
#include "pnl/vornex_fold.hpp"

namespace dudovevo {

// The order is fixed by the numbers used below: 1 is the ticker, 12 the close time. A title
// inserted in between would shift the sorting rules.
const std::array<const char*, kClosedTradeColumns> kClosedTradeTitles{
    "Подключения", "Тикер",          "Направление", "Объём",   "Объём в $",  "Цена откр.",     "Цена закр.",
    "Процент",     "Чистая прибыль", "Комиссия",    "Funding", "Цена ликв.", "Время закрытия",
};

const std::array<const char*, 3> kSideFilterTitles{"Все", "Long", "Short"};

namespace {

// The pointer leads into the given vector and holds only until that vector changes.
const ConnectionProfile* find_connection(const std::vector<ConnectionProfile>& connections,
                                         std::uint32_t id) {
    const auto it = std::find_if(connections.begin(), connections.end(),
                                 [&](const ConnectionProfile& c) { return c.id == id; });
    return it == connections.end() ? nullptr : &*it;
}

std::string first_chars(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    std::size_t chars = 0;
    while (i < text.size() && chars < count) {
        ++i;
        // Continuation bytes belong to the character begun before them.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U) ++i;
        ++chars;
    }
    return text.substr(0, i);
}

}  // namespace

std::optional<ConnectionProfile> first_vornex_connection(const std::vector<ConnectionProfile>& connections) {
    const auto it = std::find_if(connections.begin(), connections.end(),
                                 [](const ConnectionProfile& c) { return c.exchange == "vornex"; });
    if (it == connections.end()) return std::nullopt;
    return *it;
}

CollectedTrades collect_closed_trades(const TradeSources& sources,
                                      const std::vector<ConnectionProfile>& connections,
                                      const InstrumentCatalog::List& instruments) {
    CollectedTrades out;
    const auto vornex = first_vornex_connection(connections);
    if (sources.vornex_fills) {
        out.trades = fold_vornex_fills(*sources.vornex_fills, instruments);
        if (vornex) {
            // The folded fills are all credited to the first Vornex connection of the list;
            // without one the trades keep the id the fold gave them.
            for (auto& trade : out.trades) trade.connection_id = vornex->id;
        }
    }
    // Fills that haven't come count as loading only with a session ready; otherwise the table
    // would wait for a request that has no login.
    out.loading = !sources.vornex_fills && sources.vornex_session_ready;
    for (const std::uint32_t id : sources.connected_ids) {
        const ConnectionProfile* profile = find_connection(connections, id);
        const std::string name = profile == nullptr ? std::string() : profile->name;
        const auto entry = sources.history.find(id);
        // A connected profile without an entry hasn't delivered its history yet; the others are
        // still gathered, so the table fills step by step.
        if (entry == sources.history.end()) {
            out.loading = true;
            continue;
        }
        // An error doesn't discard the trades of its entry; both are shown. A profile that is gone
        // from the list has an empty name here.
        if (entry->second.error) out.errors.emplace_back(name, *entry->second.error);
        if (entry->second.truncated) out.truncated.push_back(name);
        out.trades.insert(out.trades.end(), entry->second.trades.begin(), entry->second.trades.end());
    }
    return out;
}

CloseTimeBounds close_time_bounds(std::string_view from_text, std::string_view to_text,
                                  std::int64_t offset_hours, std::int64_t now_ms) {
    CloseTimeBounds bounds;
    bounds.from_ms = split_date_input(from_text, offset_hours, now_ms);
    if (const auto to_day = split_date_input(to_text, offset_hours, now_ms)) {
        constexpr std::int64_t kDay = 86'400'000;
        constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
        // Moves the bound from the start of the typed day to its end, so that day is included: a
        // day starting at 0 gives 86400000. The comparison comes first because the sum could
        // overflow.
        bounds.to_ms = *to_day > kLast - kDay ? kLast : *to_day + kDay;
    }
    return bounds;
}

std::string symbol_filter_text(std::string_view typed) {
    std::string text(trim_white_space(typed));
    for (char& c : text) {
        // Only ASCII letters change; the bytes of other UTF-8 characters lie outside a to z and
        // pass through.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Takes the trades by value and moves the matching ones into the view. The filter isn't const
// because its page is pulled back into range.
ClosedTradesView closed_trades_view(std::vector<ClosedTrade> collected, TradesFilter& filter,
                                    std::int64_t trades_reset_ms, std::optional<std::int64_t> from_ms,
                                    std::optional<std::int64_t> to_ms) {
    const TradeFilter match{filter.connection_filter, trades_reset_ms, symbol_filter_text(filter.symbol_text),
                            filter.side_filter,       from_ms,         to_ms};
    ClosedTradesView view;
    for (auto& trade : collected) {
        if (trade_matches_filter(match, trade)) view.rows.push_back(std::move(trade));
    }
    // Without a chosen column the header marks the close time, newest first; the rows follow it.
    const std::size_t column = filter.sort_active ? filter.sort_column : 12;
    const bool ascending = filter.sort_active && filter.sort_ascending;
    // Stable, so trades that compare equal keep their collected order and don't swap places
    // between frames. The direction is handed to the comparison instead of reversing the result.
    std::stable_sort(view.rows.begin(), view.rows.end(), [&](const ClosedTrade& a, const ClosedTrade& b) {
        return std::is_lt(compare_closed_trades(a, b, static_cast<int>(column), ascending));
    });
    // The totals cover all matching rows, not just the page on show.
    for (const auto& row : view.rows) {
        view.net_total += row.net_pnl;
        view.fee_total += row.fee;
    }
    // Stands in for a page size of 0, which would divide by zero below.
    const std::uint64_t size = filter.page_size == 0 ? 1 : filter.page_size;
    const std::uint64_t n = view.rows.size();
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3. An empty table still has one page,
    // so `pages - 1` can't wrap.
    view.pages = std::max<std::uint64_t>(1, (n + size - 1) / size);
    // A narrower filter can leave the old page beyond the end: page index 5 of 3 pages becomes 2.
    filter.page = std::min(filter.page, view.pages - 1);
    // The range is half open. Page index 2 with 41 rows of 20 runs from 40 to 41, the second bound
    // being cut at the row count.
    view.page_begin = static_cast<std::size_t>(std::min(n, filter.page * size));
    view.page_end = static_cast<std::size_t>(std::min(n, (filter.page + 1) * size));
    return view;
}

// Columns 0, 10 and 11 (connection, funding and liquidation price) can't be sorted.
bool column_is_sortable(std::size_t column) { return (column >= 1 && column <= 9) || column == 12; }

std::size_t active_sort_column(const TradesFilter& filter) {
    return filter.sort_active ? static_cast<std::size_t>(filter.sort_column) : 12;
}

void click_sort_header(TradesFilter& filter, std::size_t column) {
    if (!column_is_sortable(column)) return;
    // With no sort chosen, column 12 counts as active, so a first click on the close time already
    // flips the direction.
    if (active_sort_column(filter) == column) {
        filter.sort_ascending = !filter.sort_ascending;
    } else {
        // A newly chosen column starts with its largest values, except the ticker, which starts
        // from A.
        filter.sort_ascending = column == 1;
    }
    filter.sort_active = true;
    filter.sort_column = column;
    filter.page = 0;
}

void page_first(TradesFilter& filter) { filter.page = 0; }

void page_previous(TradesFilter& filter) {
    if (filter.page > 0) --filter.page;
}

void page_next(TradesFilter& filter, std::uint64_t pages) {
    // Pages count from 0, so the last index is pages - 1; the test for 0 keeps the unsigned
    // subtraction from wrapping.
    filter.page = std::min(filter.page + 1, pages == 0 ? 0 : pages - 1);
}

void page_last(TradesFilter& filter, std::uint64_t pages) { filter.page = pages == 0 ? 0 : pages - 1; }

void choose_page_size(TradesFilter& filter, std::uint64_t size) {
    // Choosing the current size again keeps the page; a new size moves every page border, so it
    // starts over.
    if (filter.page_size == size) return;
    filter.page_size = size;
    filter.page = 0;
}

std::string page_label(const TradesFilter& filter, std::uint64_t pages) {
    return "Page " + std::to_string(filter.page + 1) + " of " + std::to_string(pages);
}

// True only on a real change, so the caller can tell when there is something to act on. The page
// is left to closed_trades_view to limit.
bool choose_connection_filter(TradesFilter& filter, std::optional<std::uint32_t> id) {
    if (filter.connection_filter == id) return false;
    filter.connection_filter = id;
    return true;
}

bool choose_side_filter(TradesFilter& filter, std::uint8_t side) {
    if (filter.side_filter == side) return false;
    filter.side_filter = side;
    return true;
}

// The page size survives, as the only choice changed in this file that isn't reset here.
void clear_trades_filter(TradesFilter& filter) {
    filter.sort_active = false;
    filter.symbol_text.clear();
    filter.from_text.clear();
    filter.to_text.clear();
    filter.connection_filter.reset();
    filter.page = 0;
    filter.sort_ascending = false;
    filter.tab = 0;
    filter.side_filter = 0;
}

// Without this, a removed connection would go on filtering by an id that no profile carries, while
// connection_filter_label shows "Все".
bool drop_missing_connection_filter(TradesFilter& filter, const std::vector<ConnectionProfile>& connections) {
    if (!filter.connection_filter || find_connection(connections, *filter.connection_filter) != nullptr) {
        return false;
    }
    filter.connection_filter.reset();
    return true;
}

std::string connection_filter_label(const TradesFilter& filter,
                                    const std::vector<ConnectionProfile>& connections) {
    if (filter.connection_filter) {
        if (const ConnectionProfile* c = find_connection(connections, *filter.connection_filter))
            return c->name;
    }
    return "Все";
}

ClosedTradeCells closed_trade_cells(const ClosedTrade& trade) {
    ClosedTradeCells cells;
    cells.symbol = without_swap_infix(trade.symbol);
    cells.direction = trade.is_long ? "Long" : "Short";
    cells.qty = format_trimmed_decimal(trade.qty);
    cells.fills_hover = "исполнений: " + std::to_string(trade.fills);
    cells.volume = fixed_text(trade.volume_usd, 2) + "$";
    cells.entry_price = format_trimmed_decimal(trade.entry_price);
    cells.exit_price = format_trimmed_decimal(trade.exit_price);
    cells.percent = fixed_text(trade.percent, 2) + "%";
    // The spaces on both sides are part of the cell text.
    cells.net = " " + fixed_text(trade.net_pnl, 4) + "$ ";
    cells.fee = four_decimals_trimmed(trade.fee);
    return cells;
}

std::string history_error_row(const std::string& name, const std::string& error) {
    // The limit counts UTF-8 characters, so a Cyrillic message may take more than 140 bytes but
    // isn't cut inside a letter.
    return name + ": " + first_chars(error, 140);
}

}  // namespace dudovevo
