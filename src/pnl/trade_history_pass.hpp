#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace dudovevo {

// When the trades window last reloaded, and when each connection's last load was started, on the
// monotonic clock.
struct TradeHistoryPass {
    std::optional<std::int64_t> last_pass_mono_ms;
    std::map<std::uint32_t, std::int64_t> requested_at_mono_ms;
};

inline constexpr std::int64_t kTradePassGapMs = 15'000;
inline constexpr std::int64_t kTradeReloadGapMs = 60'000;
inline constexpr std::int64_t kTradeHistoryDepthMs = 1'209'600'000;  // 14 days

// One connection to load and the start of its history.
struct TradeHistoryStart {
    std::uint32_t connection_id = 0;
    std::int64_t start_ms = 0;

    bool operator==(const TradeHistoryStart&) const = default;
};

// The loads a frame starts: none unless a pass is due (none yet, or more than 15 s since the last);
// then every connection never started or started more than 60 s ago, each from the later of the reset
// moment and 14 days back. Records the pass and the starts in `state`.
std::vector<TradeHistoryStart> trade_history_pass(TradeHistoryPass& state,
                                                  const std::vector<std::uint32_t>& ids,
                                                  std::int64_t now_mono_ms, std::int64_t now_ms,
                                                  std::int64_t trades_reset_ms);

}  // namespace dudovevo
