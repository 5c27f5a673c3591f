#include "account/refresh_flag.hpp"

namespace dudovevo {

bool FlagRefreshGate::admit(Clock::time_point now) {
    if (last_start_ && now - *last_start_ <= kMinGap) return false;
    last_start_ = now;
    return true;
}

}  // namespace dudovevo
