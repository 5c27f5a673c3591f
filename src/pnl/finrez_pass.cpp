/*
 * Decides when a refresh pass is due and which connections it covers, each with its start moment.
 * It keeps no state: the caller supplies the clock and the last pass.
 */
#include "pnl/finrez_pass.hpp"

#include <algorithm>

#include "core/venue_id.hpp"
#include "pnl/finrez_start.hpp"

namespace dudovevo {

bool finrez_pass_due(bool window_open, std::optional<std::chrono::steady_clock::time_point> last_pass,
                     std::chrono::steady_clock::time_point now) {
    if (!window_open) return false;
    // The comparison is strict, so a pass exactly 20 seconds old is not yet due.
    return !last_pass || now - *last_pass > kFinrezPassGap;
}

bool finrez_pass_due(bool window_open, std::optional<std::int64_t> last_pass_ms, std::int64_t now_ms) {
    const std::int64_t gap_ms = std::chrono::milliseconds(kFinrezPassGap).count();
    if (!window_open) return false;
    return !last_pass_ms || now_ms - *last_pass_ms > gap_ms;
}

std::vector<FinrezTaskStart> finrez_pass_tasks(const std::vector<ConnectionProfile>& profiles,
                                               const std::vector<std::uint32_t>& connected_ids,
                                               const FinrezSettingsMap& settings, int local_offset_hours,
                                               std::int64_t now_ms) {
    std::vector<FinrezTaskStart> tasks;
    for (std::uint32_t id : connected_ids) {
        const auto profile = std::find_if(profiles.begin(), profiles.end(),
                                          [id](const ConnectionProfile& p) { return p.id == id; });
        // A client may still be connected after its profile is gone or switched off; it gets no
        // task.
        if (profile == profiles.end() || !profile->enabled) continue;
        if (find_venue_id(profile->exchange) == VenueId::Vornex) continue;
        // With a baseline 100 days old the start becomes 90 days ago; a baseline of yesterday
        // stays as it is.
        const std::int64_t start =
            std::max(finrez_start_ms(settings, id, local_offset_hours, now_ms), now_ms - kFinrezLookbackMs);
        tasks.push_back(FinrezTaskStart{id, start});
    }
    return tasks;
}

}  // namespace dudovevo
