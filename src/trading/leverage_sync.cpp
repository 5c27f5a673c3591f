/*
 * Gates leverage sends so that each connection and symbol has at most one in flight. Each begin
 * that returns true must be paired with a finish, or the key stays blocked.
 */
#include "trading/leverage_sync.hpp"

namespace dudovevo {

bool LeverageSync::begin(std::uint32_t connection_id, const std::string& symbol, std::uint32_t leverage,
                         Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    Entry& e = entries_[{connection_id, symbol}];
    if (e.in_flight || e.accepted == leverage) return false;
    // After 50 is refused, 50 is held back at 2 s and allowed at 3 s, while 20 may go out at once.
    if (e.refused == leverage && now < e.retry_at) return false;
    e.in_flight = true;
    return true;
}

void LeverageSync::finish(std::uint32_t connection_id, const std::string& symbol, std::uint32_t leverage,
                          bool accepted, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    Entry& e = entries_[{connection_id, symbol}];
    e.in_flight = false;
    if (accepted) {
        e.accepted = leverage;
        e.refused.reset();
    } else {
        // The accepted value stays as it was, so asking for it again after a refusal sends
        // nothing.
        e.refused = leverage;
        e.retry_at = now + kRetryGap;
    }
}

std::optional<std::uint32_t> LeverageSync::accepted(std::uint32_t connection_id,
                                                    const std::string& symbol) const {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find({connection_id, symbol});
    if (it == entries_.end()) return std::nullopt;
    return it->second.accepted;
}

}  // namespace dudovevo
