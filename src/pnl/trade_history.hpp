#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "pnl/closed_trade.hpp"

namespace dudovevo {

// The closed trades of one load of one connection.
struct TradeLoad {
    std::vector<ClosedTrade> trades;
    // A venue reading stopped at its page cap with rows still waiting: older trips may be missing.
    bool truncated = false;
};

// The outcome of the loads of one connection: the last good list, and the error of the last load when it
// failed. A failed load keeps the list, so the window shows both.
struct TradeHistoryEntry {
    std::vector<ClosedTrade> trades;
    bool truncated = false;
    std::optional<std::string> error;

    bool operator==(const TradeHistoryEntry&) const = default;
};

// One entry per connection id; no entry means that no load has finished yet.
class TradeHistory {
  public:
    void store(std::uint32_t connection_id, Result<TradeLoad> outcome);
    std::map<std::uint32_t, TradeHistoryEntry> copy() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, TradeHistoryEntry> entries_;
};

}  // namespace dudovevo
