#pragma once

#include <cstdint>

#include "pnl/finrez_settings.hpp"

namespace dudovevo {

// Where a connection's finrez period begins: its saved baseline, else the local midnight of today by
// the terminal's own hour offset (not the system's time zone).
std::int64_t finrez_start_ms(const FinrezSettingsMap& settings, std::uint32_t connection_id,
                             int local_offset_hours, std::int64_t now_ms);

}  // namespace dudovevo
