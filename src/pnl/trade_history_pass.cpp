/*
 * Picks the connections whose trades should be loaded now, first by the gap since the last pass
 * and then by each connection's own gap. The gaps are measured on the monotonic clock, while the
 * returned start is on the wall clock.
 */
#include "pnl/trade_history_pass.hpp"

#include <algorithm>
#include <limits>

namespace dudovevo {

namespace {

// a - b without overflow, saturating.
std::int64_t elapsed(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // The builtin returns true on overflow; the larger operand then tells which limit to return.
    if (__builtin_sub_overflow(a, b, &out)) {
        return a > b ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

}  // namespace

std::vector<TradeHistoryStart> trade_history_pass(TradeHistoryPass& state,
                                                  const std::vector<std::uint32_t>& ids,
                                                  std::int64_t now_mono_ms, std::int64_t now_ms,
                                                  std::int64_t trades_reset_ms) {
    std::vector<TradeHistoryStart> starts;
    // A gap of exactly 15,000 ms is not yet due; 15,001 ms is.
    if (state.last_pass_mono_ms && elapsed(now_mono_ms, *state.last_pass_mono_ms) <= kTradePassGapMs) {
        return starts;
    }
    state.last_pass_mono_ms = now_mono_ms;
    const std::int64_t start = std::max(trades_reset_ms, elapsed(now_ms, kTradeHistoryDepthMs));
    for (const std::uint32_t id : ids) {
        const auto requested = state.requested_at_mono_ms.find(id);
        if (requested != state.requested_at_mono_ms.end() &&
            elapsed(now_mono_ms, requested->second) <= kTradeReloadGapMs) {
            continue;
        }
        // Stamped when the load is requested, not when it ends, so a slow or failed load also
        // waits out the gap.
        state.requested_at_mono_ms[id] = now_mono_ms;
        starts.push_back({id, start});
    }
    return starts;
}

}  // namespace dudovevo
