/*
 * Turns column state into the texts and choices of a ladder column's header, and reads back what
 * the user types there. The functions keep no state and depend only on their arguments and
 * constants, so they can be called in any order. Display texts are built from symbols,
 * connections, prices and latencies, while the compression parser goes the other way and yields
 * nothing for input it cannot use. The ticker search joins the enabled connections with the
 * instrument list.
 */
#include "ladder/column_header_model.hpp"

#include <cstdio>

#include "core/decimal_format.hpp"
#include "ladder/ladder_column.hpp"
#include "ladder/ladder_format.hpp"
#include "ladder/symbol_search_filter.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

constexpr std::string_view kSwapSuffix = "-SWAP-USDT";
constexpr std::string_view kCyrillicSmallHa = "\xD1\x85";    // х
constexpr std::string_view kCyrillicCapitalHa = "\xD0\xA5";  // Х
constexpr std::array<std::uint32_t, 10> kLeveragePresets{1, 2, 3, 5, 10, 20, 25, 50, 75, 100};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Drops one trailing x letter, Latin or Cyrillic, of either case; false when there is none.
bool drop_trailing_x(std::string_view& s) {
    if (!s.empty() && (s.back() == 'x' || s.back() == 'X')) {
        s.remove_suffix(1);
        return true;
    }
    // These letters take two bytes in UTF-8, so they are matched and removed as whole strings;
    // cutting one byte would leave a broken character.
    for (const std::string_view ha : {kCyrillicSmallHa, kCyrillicCapitalHa}) {
        if (s.ends_with(ha)) {
            s.remove_suffix(ha.size());
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ticker_button_text(std::string_view symbol) {
    if (symbol.empty()) return "выбрать монету";
    // For example, "BTC-SWAP-USDT" becomes "BTC"; other symbols are shown whole.
    if (symbol.ends_with(kSwapSuffix)) symbol.remove_suffix(kSwapSuffix.size());
    return std::string(symbol);
}

std::string badge_hover_text(const ConnectionProfile* connection) {
    if (connection == nullptr) return "выбрать биржу";
    return connection->name + (connection->view_only ? " (только просмотр)" : "") +
           " — нажми, чтобы сменить биржу";
}

std::string latency_text(std::optional<std::int64_t> latency_ms) {
    if (!latency_ms) return "-";
    // A negative latency, as clocks that disagree can give, is shown as "0 ms".
    return std::to_string(*latency_ms < 0 ? 0 : *latency_ms) + " ms";
}

std::string last_price_text(double price, std::uint64_t decimals) {
    // More digits than a double holds would only print noise.
    const int digits = static_cast<int>(decimals > 17 ? 17 : decimals);
    // Room for the longest case: the largest double has 309 digits before the point, and sign,
    // point, 17 decimals and the final zero byte bring that to 329.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", digits, price);
    return group_thousands(buf);
}

std::string compression_hover_text(std::uint32_t compression, double tick) {
    // A compression of 25 on a tick of 0.01 gives a step of 0.25.
    return "price step " + format_trimmed_decimal(static_cast<double>(compression) * tick);
}

std::optional<std::uint32_t> parse_custom_compression(std::string_view text) {
    std::string_view s = trimmed(text);
    // Takes off a whole run of x letters, and the trim after it removes the blank they leave: " 10
    // xX" becomes "10 " and then "10". A blank between the letters ends the run, so "10x x" is
    // left as "10x" and refused below.
    while (drop_trailing_x(s)) {
    }
    s = trimmed(s);
    // Only one plus is accepted: "+5" reads as 5, "++5" fails at the digit check, and a lone "+"
    // is caught as empty.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Stop before a long digit run can overflow.
        if (value > kMaxCompression) return std::nullopt;
    }
    // Zero passes the digit loop, also as "000", but is no usable multiplier.
    if (value < 1) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::vector<std::uint32_t> leverage_presets(std::uint32_t max_leverage) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t v : kLeveragePresets) {
        // A maximum of 20 leaves 1, 2, 3, 5, 10 and 20; a maximum of 0 leaves an empty list.
        if (v <= max_leverage) out.push_back(v);
    }
    return out;
}

bool usd_preset_selected(std::string_view size_text, std::string_view preset) {
    // Compares text, not numbers: " 100 " matches the preset "100", but "100.0" does not.
    return trimmed(size_text) == preset;
}

std::string venue_picker_line(const ConnectionProfile& connection) {
    return venue_badge(connection.exchange) + "  " + connection.name +
           (connection.view_only ? " (просмотр)" : "");
}

ColumnsMenuState columns_menu_state(std::size_t column_count) {
    return {.can_add = column_count<kMaxColumns, .can_close_others = column_count> 1};
}

// Matches follow the order of the connections, and two enabled connections to one venue each list
// its instruments. A match points at its connection in the caller's span, so that storage must
// outlive the result.
std::vector<TickerSearchMatch> ticker_search_matches(std::span<const ConnectionProfile> connections,
                                                     const InstrumentCatalog::List& rows,
                                                     std::string_view lowered_query, std::size_t limit) {
    std::vector<TickerSearchMatch> out;
    for (const ConnectionProfile& connection : connections) {
        if (!connection.enabled) continue;
        const std::string_view venue = normalize_venue_id(connection.exchange);
        for (const InstrumentInfo* row : symbol_search_filter(rows, venue, lowered_query)) {
            // Checked before adding, so a limit of 0 gives no matches. The limit is shared by all
            // connections, and the early ones can use it up.
            if (out.size() >= limit) return out;
            out.push_back({&connection, row});
        }
    }
    return out;
}

std::string ticker_search_line(const TickerSearchMatch& match) {
    return venue_badge(match.instrument->venue_id) + "  " + match.instrument->symbol;
}

}  // namespace dudovevo
