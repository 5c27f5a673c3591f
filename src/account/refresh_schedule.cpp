#include "account/refresh_schedule.hpp"

#include <algorithm>

namespace dudovevo {

namespace {

using Clock = RefreshSchedule::Clock;

// True when a round is due at `now`, which then becomes its last run; a round never run is due.
bool due(std::optional<Clock::time_point>& last, Clock::time_point now, std::chrono::milliseconds every) {
    if (last && now - *last < every) return false;
    last = now;
    return true;
}

// The Binance and Bybit streams write their rows themselves: the flag is for the others.
bool refreshed_by_flag(const RefreshCandidate& c) {
    return c.enabled && (c.kind == RefreshKind::Venue || c.kind == RefreshKind::Spot);
}

bool polled_fast(const RefreshCandidate& c) {
    switch (c.kind) {
        case RefreshKind::Spot: return true;
        case RefreshKind::Venue: return !c.complete_stream;
        case RefreshKind::Binance:
        case RefreshKind::Bybit: return false;
    }
    return false;
}

}  // namespace

void RefreshSchedule::ask(std::uint32_t connection_id) { asked_.insert(connection_id); }

RefreshPlan RefreshSchedule::next(Clock::time_point now, bool flag_taken, bool vornex_requested,
                                  std::span<const RefreshCandidate> connected) {
    const bool by_flag = gate_.admit(now, flag_taken);
    const bool fast = due(fast_at_, now, kFastRound);
    const bool slow = due(slow_at_, now, kSlowRound);

    RefreshPlan plan;
    for (const RefreshCandidate& c : connected) {
        const bool start = slow || asked_.contains(c.connection_id) || (fast && polled_fast(c)) ||
                           (by_flag && refreshed_by_flag(c));
        if (start) plan.connections.push_back(c.connection_id);
    }
    // An ask for a connection that is gone by now lapses with it.
    asked_.clear();

    // The flag asks for the Vornex rows too, past the gate.
    const bool vornex_asked = flag_taken || vornex_requested;
    if (vornex_asked || !vornex_at_ || now - *vornex_at_ > kVornexRound) {
        vornex_at_ = now;
        plan.vornex_poll = true;
    }
    return plan;
}

}  // namespace dudovevo
