#pragma once

#include <atomic>
#include <chrono>
#include <optional>

namespace dudovevo {

// Asks the frame for an immediate refresh of open orders and positions; carries no data. Shared by
// std::shared_ptr, false at start.
using RefreshFlag = std::atomic<bool>;

// For the order tasks when they finish and the private streams after each account event.
inline void request_refresh(RefreshFlag& flag) { flag.store(true); }

// For the frame, once per frame: true when someone asked since the last take. A request racing with
// the take is seen by this frame or the next.
inline bool take_refresh_request(RefreshFlag& flag) { return flag.exchange(false); }

// Keeps flag-driven refreshes more than kMinGap apart without losing a request: a flag taken inside
// the gap waits, and the first frame after the gap opens starts it; any number of takes inside one
// gap give one start.
class FlagRefreshGate {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMinGap{700};

    // Called every frame with whether this frame took the flag. True when a refresh starts at `now`,
    // which is then recorded as the last start.
    bool admit(Clock::time_point now, bool flag_taken);

  private:
    std::optional<Clock::time_point> last_start_;
    bool pending_ = false;
};

}  // namespace dudovevo
