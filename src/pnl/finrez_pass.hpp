#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/connections.hpp"
#include "pnl/finrez_settings.hpp"

namespace dudovevo {

// The finrez window refreshes its connections at most this often, and never looks further back than
// the lookback.
inline constexpr std::chrono::seconds kFinrezPassGap{20};
inline constexpr std::int64_t kFinrezLookbackMs = 7'776'000'000;  // 90 days

// A pass is due while the window is open and none has run yet or the last is more than the gap old.
bool finrez_pass_due(bool window_open, std::optional<std::chrono::steady_clock::time_point> last_pass,
                     std::chrono::steady_clock::time_point now);
// The same on a monotonic clock counted in milliseconds.
bool finrez_pass_due(bool window_open, std::optional<std::int64_t> last_pass_ms, std::int64_t now_ms);

// One refresh task of a pass.
struct FinrezTaskStart {
    std::uint32_t connection_id = 0;
    std::int64_t start_ms = 0;

    bool operator==(const FinrezTaskStart&) const = default;
};

// The tasks of one pass: one per connected client whose connection exists and is switched on, the
// Vornex venue aside (its web session has a poll of its own), each from the later of the connection's
// finrez start and the lookback.
std::vector<FinrezTaskStart> finrez_pass_tasks(const std::vector<ConnectionProfile>& profiles,
                                               const std::vector<std::uint32_t>& connected_ids,
                                               const FinrezSettingsMap& settings, int local_offset_hours,
                                               std::int64_t now_ms);

}  // namespace dudovevo
