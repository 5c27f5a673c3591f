#pragma once

#include <cstdint>

namespace dudovevo {

struct DudovevoApp;

// Whether `now_ms` falls on a Saturday in local time (UTC plus `utc_offset_hours`), midnight to
// midnight.
bool is_shabbat_time(std::int64_t now_ms, std::int64_t utc_offset_hours);

enum class ShabbatStep { None, Began, Ended };

// Once per frame. With Shabbat mode switched on and Saturday begun, it notes the connections that are
// switched on, switches every connection off and sets `shabbat_in_force`; when Saturday is over or the
// mode is switched off, it switches the noted connections that still exist back on and clears the flag.
ShabbatStep update_shabbat(DudovevoApp& app, std::int64_t now_ms);

}  // namespace dudovevo
