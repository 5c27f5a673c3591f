/*
 * Folds fills that name their own side and intent into closed trades, newest close first. Fills
 * are visited in time order, and each symbol and direction has its own running state, which
 * opening fills build up and closing fills draw down. When the open quantity reaches zero the
 * state becomes one row and starts afresh. Trips still open at the end give no row.
 */
#include "pnl/vornex_fold.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace dudovevo {
namespace {

// Quantities and notionals are kept in the units of the fills; the contract size is applied only
// when the row is made.
struct TradeFoldState {
    double open_qty = 0.0;
    double entry_qty = 0.0;
    double entry_notional = 0.0;
    double exit_qty = 0.0;
    double exit_notional = 0.0;
    double pnl_sum = 0.0;
    double fee_sum = 0.0;
    std::uint64_t fill_count = 0;
    std::int64_t open_ms = 0;
};

struct FoldKey {
    std::string symbol;
    bool is_long = false;
    bool operator==(const FoldKey&) const = default;
};

struct FoldKeyHash {
    std::size_t operator()(const FoldKey& key) const {
        // The constant gives the long and the short of one symbol different hashes.
        return std::hash<std::string>{}(key.symbol) ^ (key.is_long ? 0x9e3779b97f4a7c15ULL : 0U);
    }
};

struct SideKind {
    bool opening = false;
    bool is_long = false;
};

// The first word is the order's side, not the position's: SELL_CLOSE ends a long and BUY_CLOSE a
// short. A side with another text gives nothing and its fill is skipped.
std::optional<SideKind> classify(const std::string& side) {
    if (side == "BUY_OPEN") return SideKind{true, true};
    if (side == "SELL_OPEN") return SideKind{true, false};
    if (side == "SELL_CLOSE") return SideKind{false, true};
    if (side == "BUY_CLOSE") return SideKind{false, false};
    return std::nullopt;
}

double contract_size_of(const std::string& symbol, const InstrumentCatalog::List& instruments) {
    const auto it = std::find_if(instruments.begin(), instruments.end(),
                                 [&](const InstrumentInfo& row) { return row.symbol == symbol; });
    // A symbol absent from the catalog counts one unit per contract.
    return it == instruments.end() ? 1.0 : it->contract_size;
}

ClosedTrade make_row(const TradeFoldState& state, const VornexFill& closing, bool is_long,
                     const InstrumentCatalog::List& instruments) {
    // Scales quantity and volume only, as prices are ratios in which it would cancel out. With
    // size 0.1, an entry of 5 at 200 gives quantity 0.5, volume 100 and entry price 200.
    const double mult = contract_size_of(closing.symbol_id, instruments);
    ClosedTrade row;
    row.symbol = closing.symbol_id;
    row.qty = state.entry_qty * mult;
    row.volume_usd = state.entry_notional * mult;
    row.entry_price = state.entry_notional / std::max(state.entry_qty, 1e-12);
    row.exit_price = state.exit_notional / std::max(state.exit_qty, 1e-12);
    const double percent = (row.exit_price - row.entry_price) / std::max(row.entry_price, 1e-12) * 100.0;
    row.percent = is_long ? percent : -percent;
    // The result is the sum of the fills' own pnl values, not worked out from prices, less the
    // fees of opening and closing fills.
    row.net_pnl = state.pnl_sum - state.fee_sum;
    row.fee = state.fee_sum;
    row.fills = state.fill_count;
    row.open_ms = state.open_ms;
    row.close_ms = closing.time;
    // The fold is given no connection id, so each row leaves with 0.
    row.connection_id = 0;
    row.is_long = is_long;
    return row;
}

}  // namespace

std::vector<ClosedTrade> fold_vornex_fills(const std::vector<VornexFill>& fills,
                                           const InstrumentCatalog::List& instruments) {
    // Sorting pointers leaves the caller's fills untouched and copies none of them.
    std::vector<const VornexFill*> ordered;
    ordered.reserve(fills.size());
    for (const auto& fill : fills) ordered.push_back(&fill);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const VornexFill* a, const VornexFill* b) { return a->time < b->time; });

    std::unordered_map<FoldKey, TradeFoldState, FoldKeyHash> states;
    std::vector<ClosedTrade> rows;
    for (const VornexFill* fill : ordered) {
        const auto kind = classify(fill->side);
        if (!kind) continue;
        // Long and short are looked up apart, so both can be open in one symbol at once.
        auto& state = states[FoldKey{fill->symbol_id, kind->is_long}];
        if (kind->opening) {
            // Nothing open means that this fill starts a trip and sets its opening time; otherwise
            // it adds to the current one.
            if (state.open_qty <= 0.0) {
                state = TradeFoldState{};
                state.open_ms = fill->time;
                state.fill_count = 1;
            } else {
                ++state.fill_count;
            }
            state.open_qty += fill->quantity;
            state.entry_qty += fill->quantity;
            state.entry_notional += fill->quantity * fill->price;
            state.fee_sum += fill->fee;
            continue;
        }
        // A close with nothing open changes nothing.
        if (state.open_qty <= 0.0) continue;
        state.open_qty -= fill->quantity;
        state.exit_qty += fill->quantity;
        state.exit_notional += fill->quantity * fill->price;
        state.pnl_sum += fill->pnl;
        state.fee_sum += fill->fee;
        ++state.fill_count;
        // The margin absorbs rounding: opens of 0.1 and 0.2 closed by 0.3 leave about 5.6e-17, not
        // zero. A close larger than the open quantity ends the trip as well, and its excess opens
        // nothing.
        if (state.open_qty <= 1e-9) {
            rows.push_back(make_row(state, *fill, kind->is_long, instruments));
            state = TradeFoldState{};
        }
    }
    // Rows with the same close time stay in the order in which their trips were closed.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ClosedTrade& a, const ClosedTrade& b) { return a.close_ms > b.close_ms; });
    return rows;
}

}  // namespace dudovevo
