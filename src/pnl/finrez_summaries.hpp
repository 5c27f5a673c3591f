#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace dudovevo {

// The P&L result of one refresh of one connection; the balance half and the P&L half are filled
// independently, so a failed half leaves its numbers at 0. Header-only, so the Vornex account poll in
// trading/ writes the same map without linking the P&L library.
struct FinrezSummary {
    std::optional<std::string> error;
    double pnl = 0.0;
    double fees = 0.0;
    std::uint64_t trades = 0;
    double total = 0.0;
    double available = 0.0;
    double locked = 0.0;
    bool loaded = false;
    // The P&L query stopped at its page cap with rows still waiting: the figures are a lower bound.
    bool truncated = false;

    bool operator==(const FinrezSummary&) const = default;
};

// One summary per connection id; a writer replaces its connection's whole entry.
class FinrezSummaries {
  public:
    void store(std::uint32_t connection_id, FinrezSummary summary) {
        std::lock_guard lock(mutex_);
        summaries_[connection_id] = std::move(summary);
    }
    std::map<std::uint32_t, FinrezSummary> copy() const {
        std::lock_guard lock(mutex_);
        return summaries_;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, FinrezSummary> summaries_;
};

}  // namespace dudovevo
