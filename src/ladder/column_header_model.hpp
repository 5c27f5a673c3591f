#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/connections.hpp"
#include "venues/instrument_catalog.hpp"
#include "venues/venue_labels.hpp"  // venue_badge

namespace dudovevo {

// The texts and choices of a column's header, its menus and the top bar's columns menu, apart from
// the drawing.

// The symbol without a trailing "-SWAP-USDT"; "выбрать монету" while no symbol is chosen.
std::string ticker_button_text(std::string_view symbol);

// The badge's hover text; without a connection the badge only offers to choose a venue.
std::string badge_hover_text(const ConnectionProfile* connection);

// "{} ms" with negative latencies shown as 0; "-" before the book has measured one.
std::string latency_text(std::optional<std::int64_t> latency_ms);

// The price with the column's decimals, integer digits grouped by thin spaces.
std::string last_price_text(double price, std::uint64_t decimals);

// "price step {}": the height of one ladder row in price.
std::string compression_hover_text(std::uint32_t compression, double tick);

// A typed compression such as "25", " 25 x " or "25х" (Cyrillic): a whole number 1..100000 after the
// blanks and trailing x letters are dropped; none for anything else.
std::optional<std::uint32_t> parse_custom_compression(std::string_view text);

inline constexpr std::array<std::uint32_t, 13> kCompressionPresets{1,  2,  3,   4,   5,   10,  20,
                                                                   30, 50, 100, 200, 500, 1000};

// The leverage menu's values, none above `max_leverage`.
std::vector<std::uint32_t> leverage_presets(std::uint32_t max_leverage);

// The USD order sizes offered above the size field, largest first.
inline constexpr std::array<std::string_view, 6> kUsdSizePresets{"500", "250", "100", "50", "25", "10"};

// Whether the size field, blanks aside, holds exactly this preset.
bool usd_preset_selected(std::string_view size_text, std::string_view preset);

// A line of the venue picker: badge, two spaces, the connection's name, and a view-only mark.
std::string venue_picker_line(const ConnectionProfile& connection);

// Which entries of the top bar's columns menu can be used with this many columns open.
struct ColumnsMenuState {
    bool can_add = false;           // at most four columns
    bool can_close_others = false;  // only when there is something besides the first
};
ColumnsMenuState columns_menu_state(std::size_t column_count);

inline constexpr std::size_t kMaxColumns = 4;

// One line of the top bar's ticker search: an instrument as listed for one switched-on connection.
struct TickerSearchMatch {
    const ConnectionProfile* connection = nullptr;
    const InstrumentInfo* instrument = nullptr;
};

// The instruments matching the query on the venues of the switched-on connections, connection by
// connection in list order and then in catalogue order, at most `limit` lines. Pointers point into
// the arguments.
std::vector<TickerSearchMatch> ticker_search_matches(std::span<const ConnectionProfile> connections,
                                                     const InstrumentCatalog::List& rows,
                                                     std::string_view lowered_query, std::size_t limit);

// "{badge}  {symbol}" of a ticker-search line.
std::string ticker_search_line(const TickerSearchMatch& match);

}  // namespace dudovevo
