#pragma once

#include <cstdint>

namespace dudovevo {

// Wall-clock milliseconds since the Unix epoch, truncated; no server-time offset applied.
std::int64_t now_ms();

// What now_ms reads instead of the system clock, for the whole process; nullptr restores the system
// clock. Tests pin it so that signed requests carry a known time stamp.
using WallClock = std::int64_t (*)();
void set_wall_clock(WallClock clock);

// The local offset from UTC in whole hours, from the environment variable VN_TZ (3 when it is
// unset or not a usable offset).
std::int64_t local_utc_offset_hours();

// The offset that a VN_TZ value (nullptr when unset) stands for: an optional sign and decimal
// digits, blanks around them allowed, within the offsets in use on Earth (-12 to +14); anything
// else gives 3.
std::int64_t utc_offset_hours_from(const char* value);

}  // namespace dudovevo
