/*
 * Tests one closed trade against a filter and orders two trades by a table column. Both functions
 * only read their arguments and keep no state. The filter gives up at the first bound that fails.
 * The ordering picks one field by column number, compares symbols as plain text and turns numbers
 * into integer keys, so even NaN has a fixed place and a sort gets a consistent order.
 */
#include "pnl/trade_filter.hpp"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace dudovevo {
namespace {

std::string upper_ascii(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// IEEE total order: the bits as a signed integer, with the magnitude bits flipped for negatives.
std::int64_t total_order_key(double x) {
    // Negative doubles grow in magnitude as their bits grow, so the lower 63 bits are flipped to
    // put -2.0 below -1.0. The key of -0.0 is -1, just under the 0 of +0.0.
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

std::weak_ordering compare_numbers(double a, double b) { return total_order_key(a) <=> total_order_key(b); }

std::weak_ordering compare_key(const ClosedTrade& a, const ClosedTrade& b, std::size_t column) {
    switch (column) {
        case 1: {
            const int c = a.symbol.compare(b.symbol);
            return c < 0   ? std::weak_ordering::less
                   : c > 0 ? std::weak_ordering::greater
                           : std::weak_ordering::equivalent;
        }
        // False sorts before true, so ascending order puts shorts first.
        case 2: return static_cast<int>(a.is_long) <=> static_cast<int>(b.is_long);
        case 3: return compare_numbers(a.qty, b.qty);
        case 4: return compare_numbers(a.volume_usd, b.volume_usd);
        case 5: return compare_numbers(a.entry_price, b.entry_price);
        case 6: return compare_numbers(a.exit_price, b.exit_price);
        case 7: return compare_numbers(a.percent, b.percent);
        case 8: return compare_numbers(a.net_pnl, b.net_pnl);
        case 9: return compare_numbers(a.fee, b.fee);
        // The cast to double keeps millisecond times exact up to 2^53.
        default: return compare_numbers(static_cast<double>(a.close_ms), static_cast<double>(b.close_ms));
    }
}

}  // namespace

bool trade_matches_filter(const TradeFilter& filter, const ClosedTrade& trade) {
    if (filter.connection && *filter.connection != trade.connection_id) return false;
    if (trade.close_ms < filter.reset_ms) return false;
    if (!filter.symbol_text.empty() &&
        upper_ascii(trade.symbol).find(filter.symbol_text) == std::string::npos) {
        return false;
    }
    // Side 0 takes both directions, 1 longs and 2 shorts; a trade fails on any other value.
    const bool side_passes =
        filter.side == 0 || (filter.side == 1 && trade.is_long) || (filter.side == 2 && !trade.is_long);
    if (!side_passes) return false;
    if (filter.from_ms && trade.close_ms < *filter.from_ms) return false;
    // The range is half open: a close exactly at from_ms passes and one at to_ms does not, so
    // adjoining ranges never share a trade.
    if (filter.to_ms && trade.close_ms >= *filter.to_ms) return false;
    return true;
}

std::weak_ordering compare_closed_trades(const ClosedTrade& a, const ClosedTrade& b, std::size_t column,
                                         bool ascending) {
    // Swapping the arguments leaves equal keys equivalent, so a stable sort keeps ties in their
    // input order in both directions.
    return ascending ? compare_key(a, b, column) : compare_key(b, a, column);
}

}  // namespace dudovevo
