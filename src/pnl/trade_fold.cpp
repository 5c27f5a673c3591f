/*
 * Rebuilds closed round trips from single fills, and filters and orders the resulting trades.
 * Fills without a positive quantity and price are dropped, the rest are sorted by time and grouped
 * by symbol, and each group is walked with a signed running position that grows, shrinks, closes
 * or flips. The position before the first fill is worked out backwards from what the venue holds
 * now, so a trip already under way at that point can be recognised and left out. The walk relies
 * on the dropping and sorting having been done first.
 */
#include "pnl/trade_fold.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>
#include <utility>

namespace dudovevo {

namespace {

// The working values of the trip under way.
struct Trip {
    // Signed size: above zero long, below zero short, exactly zero between trips.
    double position = 0.0;
    double opened = 0.0;  // opening quantity
    // Sum of quantity times price over the opening fills; divided by `opened` it is the average
    // entry price.
    double cost = 0.0;
    double fees = 0.0;
    double gross = 0.0;
    double closed = 0.0;
    double exit_value = 0.0;
    std::uint64_t fills = 0;
    std::int64_t open_ms = 0;
};

ClosedTrade closed_trade(const std::string& symbol, const Trip& trip, bool is_long, std::int64_t close_ms,
                         std::uint32_t connection_id) {
    ClosedTrade t;
    t.symbol = symbol;
    t.qty = trip.opened;
    t.volume_usd = trip.cost;
    t.entry_price = trip.cost / trip.opened;
    // The floor keeps the division finite if nothing was closed.
    t.exit_price = trip.exit_value / std::max(trip.closed, 1e-12);
    const double percent = (t.exit_price - t.entry_price) / std::max(t.entry_price, 1e-12) * 100.0;
    // A short gains when the price falls: entry 100 and exit 90 give -10, which is turned into 10.
    t.percent = is_long ? percent : -percent;
    t.net_pnl = trip.gross - trip.fees;
    t.fee = trip.fees;
    t.fills = trip.fills;
    t.open_ms = trip.open_ms;
    t.close_ms = close_ms;
    t.connection_id = connection_id;
    t.is_long = is_long;
    return t;
}

void fold_symbol(const std::string& symbol, const std::vector<const FillRow*>& fills, double venue_position,
                 bool spot, std::uint32_t connection_id, std::vector<ClosedTrade>& out) {
    double largest = 0.0;
    double net = 0.0;
    for (const FillRow* f : fills) {
        largest = std::max(largest, f->qty);
        net += f->buy ? f->qty : -f->qty;
    }
    // Sums of doubles rarely come back to exactly zero, so a remainder up to a millionth of the
    // largest fill counts as flat; with a largest fill of 2 that is 0.000002.
    const double tol = 1e-6 * largest;
    // Undoes the fills from today's size: 1 held now after a net sale of 2 means that 3 were held
    // before the first fill.
    double start = venue_position - net;
    // Spot holdings cannot be negative, so a shortfall is taken as having started from nothing.
    if (spot && start < 0) start = 0.0;
    if (std::abs(start) <= tol) start = 0.0;
    // False while the walk is still inside a trip opened before the first fill. That trip's true
    // entry is unknown, so it is not reported when it closes; the next opening from flat or by
    // reversal sets this to true.
    bool seen = start == 0.0;
    Trip trip;
    trip.position = start;
    for (const FillRow* f : fills) {
        const double d = f->buy ? 1.0 : -1.0;
        if (trip.position == 0.0) {
            // A spot sale with nothing held has no buy to match and cannot open a short, so it is
            // skipped.
            if (spot && !f->buy) continue;
            trip = Trip{};
            trip.open_ms = f->time;
            seen = true;
        }
        // A fill from flat or in the direction of the position adds to it; whatever gets past this
        // block reduces the position.
        if (trip.position == 0.0 || (trip.position > 0) == (d > 0)) {
            trip.position += d * f->qty;
            trip.opened += f->qty;
            trip.cost += f->qty * f->price;
            trip.fees += f->fee;
            trip.fills += 1;
            continue;
        }
        const double before = trip.position;
        // Closes no more than is open. A sale of 3 with fee 0.3 against a long of 2 closes 2 and
        // charges 0.2 to this trip; the remaining 1 and 0.1 belong to the next one.
        const double q = std::min(f->qty, std::abs(before));
        const double share = f->fee * q / f->qty;
        // A position carried in from before the fills has no opening cost yet, so the fill's own
        // price stands in and this part adds no gross result.
        const double entry = trip.opened > 0 ? trip.cost / trip.opened : f->price;
        trip.gross += before > 0 ? (f->price - entry) * q : (entry - f->price) * q;
        trip.closed += q;
        trip.exit_value += q * f->price;
        trip.fees += share;
        trip.fills += 1;
        const double after = before + d * q;
        // Still open: the averages stay as they are and later fills go on with the same trip.
        if (std::abs(after) > tol) {
            trip.position = after;
            continue;
        }
        if (seen && trip.opened > 0)
            out.push_back(closed_trade(symbol, trip, before > 0, f->time, connection_id));
        const double rest = f->qty - q;
        // The reset also puts the position at exactly 0.0, which the test for a flat position at
        // the top of the loop compares against.
        trip = Trip{};
        if (rest > tol && !spot) {
            // The fill reverses the position: its remainder opens the next trip at once.
            trip.position = d * rest;
            trip.opened = rest;
            trip.cost = rest * f->price;
            trip.fees = f->fee - share;
            trip.fills = 1;
            trip.open_ms = f->time;
            seen = true;
        }
    }
}

// The IEEE total order as an unsigned key: negative values reversed below the positive ones.
std::uint64_t total_order_key(double v) {
    // Inverting all bits of a negative reverses its order and clears the top bit, while positives
    // get the top bit set, so every negative key is below every positive one and -0.0 comes
    // directly before +0.0.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    constexpr std::uint64_t kSign = 1ULL << 63;
    return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

std::weak_ordering total_order(double a, double b) { return total_order_key(a) <=> total_order_key(b); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

std::weak_ordering key_order(const ClosedTrade& a, const ClosedTrade& b, int column) {
    switch (column) {
        case 1: {
            const int c = a.symbol.compare(b.symbol);
            return c < 0   ? std::weak_ordering::less
                   : c > 0 ? std::weak_ordering::greater
                           : std::weak_ordering::equivalent;
        }
        case 2: return static_cast<int>(a.is_long) <=> static_cast<int>(b.is_long);
        case 3: return total_order(a.qty, b.qty);
        case 4: return total_order(a.volume_usd, b.volume_usd);
        case 5: return total_order(a.entry_price, b.entry_price);
        case 6: return total_order(a.exit_price, b.exit_price);
        case 7: return total_order(a.percent, b.percent);
        case 8: return total_order(a.net_pnl, b.net_pnl);
        case 9: return total_order(a.fee, b.fee);
        default: return total_order(static_cast<double>(a.close_ms), static_cast<double>(b.close_ms));
    }
}

}  // namespace

std::vector<ClosedTrade> fold_closed_trades(std::vector<FillRow> fills,
                                            const std::map<std::string, double>& positions, bool spot,
                                            std::uint32_t connection_id) {
    // Written as a negated comparison so that NaN is dropped too. The fold divides by the
    // quantity, which must therefore be above zero.
    std::erase_if(fills, [](const FillRow& f) { return !(f.qty > 0) || !(f.price > 0); });
    // Stable, so fills with the same time keep the order they came in; the fold's result depends
    // on that order. The groups below hold pointers into this vector, so it must not be sorted or
    // resized after they are built.
    std::stable_sort(fills.begin(), fills.end(),
                     [](const FillRow& a, const FillRow& b) { return a.time < b.time; });
    std::map<std::string, std::vector<const FillRow*>> groups;
    for (const FillRow& f : fills) groups[f.symbol].push_back(&f);
    std::vector<ClosedTrade> trades;
    for (const auto& [symbol, group] : groups) {
        const auto held = positions.find(symbol);
        // A symbol the venue does not list is taken as flat now.
        fold_symbol(symbol, group, held == positions.end() ? 0.0 : held->second, spot, connection_id, trades);
    }
    // Newest close first; trades closed at the same moment stay in symbol order, since the map is
    // walked that way.
    std::stable_sort(trades.begin(), trades.end(),
                     [](const ClosedTrade& a, const ClosedTrade& b) { return a.close_ms > b.close_ms; });
    return trades;
}

bool trade_matches_filter(const TradeFilter& filter, const ClosedTrade& trade) {
    if (filter.connection && *filter.connection != trade.connection_id) return false;
    if (trade.close_ms < filter.reset_ms) return false;
    if (!filter.symbol_text.empty() &&
        upper_text(trade.symbol).find(upper_text(filter.symbol_text)) == std::string::npos) {
        return false;
    }
    // Side 0 passes all three side tests and so keeps both directions; a value above 2 keeps
    // nothing.
    if (filter.side > 2) return false;
    if (filter.side == 1 && !trade.is_long) return false;
    if (filter.side == 2 && trade.is_long) return false;
    if (filter.from_ms && trade.close_ms < *filter.from_ms) return false;
    if (filter.to_ms && trade.close_ms >= *filter.to_ms) return false;
    return true;
}

std::weak_ordering compare_closed_trades(const ClosedTrade& a, const ClosedTrade& b, int column,
                                         bool ascending) {
    return ascending ? key_order(a, b, column) : key_order(b, a, column);
}

}  // namespace dudovevo
