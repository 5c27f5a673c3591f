/*
 * Keeps one newest mark per subject and refuses an event that sorts below it; a new subject may
 * first push out the oldest mark.
 */
#include "account/stream_event_order.hpp"

#include <algorithm>
#include <tuple>

namespace dudovevo {

bool StreamEventOrder::admit(std::string_view subject, std::int64_t event_ms, int stage) {
    if (event_ms == 0) return true;
    const auto it = marks_.find(subject);
    if (it != marks_.end()) {
        // Time decides first, then stage: after (1000, 1), the event (1000, 0) is refused while
        // (1000, 1) and (1001, 0) pass.
        if (std::tie(event_ms, stage) < std::tie(it->second.event_ms, it->second.stage)) return false;
        it->second = {event_ms, stage};
        return true;
    }
    // Only a new subject evicts, and before the insert, so the map never exceeds kMaxSubjects.
    if (marks_.size() >= kMaxSubjects) forget_oldest();
    marks_.emplace(std::string(subject), Mark{event_ms, stage});
    return true;
}

void StreamEventOrder::forget_oldest() {
    const auto oldest = std::min_element(marks_.begin(), marks_.end(), [](const auto& a, const auto& b) {
        return a.second.event_ms < b.second.event_ms;
    });
    if (oldest != marks_.end()) marks_.erase(oldest);
}

}  // namespace dudovevo
