#pragma once

#include <cstdint>
#include <string>

#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// "HH:MM:SS UTC+3": the local time of day at `now_ms` with the offset it was taken at.
std::string local_clock_text(std::int64_t now_ms, std::int64_t utc_offset_hours);

// The strip along the bottom: local clock, how many connections are switched on, Shabbat state, the
// newest log line and the button that hides or shows the top bar.
void bottom_bar(DudovevoApp& app, const FramePalette& palette, std::int64_t now_ms,
                const std::string& last_log_line);

}  // namespace dudovevo
