/*
 * Holds the latest load outcome of each connection under one mutex; readers get a full copy and
 * can use it without the lock.
 */
#include "pnl/trade_history.hpp"

#include <utility>

namespace dudovevo {

void TradeHistory::store(std::uint32_t connection_id, Result<TradeLoad> outcome) {
    std::lock_guard lock(mutex_);
    // Creates the entry when missing, so a first load that fails still leaves an empty list with
    // its error.
    TradeHistoryEntry& entry = entries_[connection_id];
    if (!outcome) {
        entry.error = outcome.error().text;
        return;
    }
    entry.trades = std::move(outcome->trades);
    entry.truncated = outcome->truncated;
    entry.error.reset();
}

std::map<std::uint32_t, TradeHistoryEntry> TradeHistory::copy() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

}  // namespace dudovevo
