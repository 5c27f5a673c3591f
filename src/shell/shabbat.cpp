/*
 * Tells from the clock and a fixed offset whether it is Saturday, and switches connections off
 * when that begins and back on when it ends. update_shabbat acts only when the wanted state
 * differs from `shabbat_in_force`, so repeated calls in between change nothing.
 * `shabbat_restore_ids` carries the ids from one switch to the other.
 */
#include "shell/shabbat.hpp"

#include <algorithm>

#include "shell/dudovevo_app.hpp"

namespace dudovevo {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kHourMs = 3'600'000;

// Rounds down where C++ division rounds toward zero: -1 ms belongs to day -1, not to day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

bool is_shabbat_time(std::int64_t now_ms, std::int64_t utc_offset_hours) {
    const std::int64_t day = floor_div(now_ms + utc_offset_hours * kHourMs, kDayMs);
    // Day 0, 1970-01-01, was a Thursday: Saturdays are the days two after a multiple of seven.
    const std::int64_t weekday = ((day % 7) + 7) % 7;
    // Day 2 was 1970-01-03, a Saturday. Day -5 gives (-5 + 7) % 7 = 2 as well.
    return weekday == 2;
}

ShabbatStep update_shabbat(DudovevoApp& app, std::int64_t now_ms) {
    const bool wanted = app.shabbat_mode && is_shabbat_time(now_ms, app.utc_offset_hours);
    if (wanted == app.shabbat_in_force) return ShabbatStep::None;
    if (wanted) {
        app.shabbat_restore_ids.clear();
        for (ConnectionProfile& c : app.connections) {
            if (c.enabled) app.shabbat_restore_ids.push_back(c.id);
            c.enabled = false;
        }
        app.shabbat_in_force = true;
        log_line(app, "Шабат: торговля и подключения остановлены до воскресенья");
        return ShabbatStep::Began;
    }
    const auto& ids = app.shabbat_restore_ids;
    // An id whose connection is gone matches nothing, and a connection that was already off before
    // stays as it is.
    for (ConnectionProfile& c : app.connections) {
        if (std::find(ids.begin(), ids.end(), c.id) != ids.end()) c.enabled = true;
    }
    app.shabbat_restore_ids.clear();
    app.shabbat_in_force = false;
    log_line(app, "Шабат окончен: подключения восстановлены");
    return ShabbatStep::Ended;
}

}  // namespace dudovevo
