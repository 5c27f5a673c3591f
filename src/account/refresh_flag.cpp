/*
 * Latches refresh requests and releases them spaced apart.
 */
#include "account/refresh_flag.hpp"

namespace dudovevo {

bool FlagRefreshGate::admit(Clock::time_point now, bool flag_taken) {
    pending_ = pending_ || flag_taken;
    // Exactly 700 ms after the last start still waits.
    if (!pending_ || (last_start_ && now - *last_start_ <= kMinGap)) return false;
    pending_ = false;
    last_start_ = now;
    return true;
}

}  // namespace dudovevo
