#include "pnl/finrez_start.hpp"

namespace dudovevo {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Rounds toward minus infinity, so an instant before the epoch still lands on its own day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int64_t finrez_start_ms(const FinrezSettingsMap& settings, std::uint32_t connection_id,
                             int local_offset_hours, std::int64_t now_ms) {
    if (auto it = settings.find(connection_id); it != settings.end() && it->second.reset_ms > 0) {
        return it->second.reset_ms;
    }
    const std::int64_t offset = static_cast<std::int64_t>(local_offset_hours) * 3'600'000;
    return floor_div(now_ms + offset, kDayMs) * kDayMs - offset;
}

}  // namespace dudovevo
