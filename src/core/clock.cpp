#include "core/clock.hpp"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace dudovevo {

namespace {

constexpr std::int64_t kDefaultOffsetHours = 3;
// Beyond these an offset is a typo, and the hour arithmetic of dates and the Shabbat window would
// be meaningless or overflow.
constexpr std::int64_t kMinOffsetHours = -12;
constexpr std::int64_t kMaxOffsetHours = 14;

std::atomic<WallClock> wall_clock{nullptr};

}  // namespace

void set_wall_clock(WallClock clock) { wall_clock.store(clock, std::memory_order_relaxed); }

std::int64_t now_ms() {
    if (const WallClock clock = wall_clock.load(std::memory_order_relaxed)) return clock();
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

std::int64_t utc_offset_hours_from(const char* value) {
    if (value == nullptr) return kDefaultOffsetHours;
    std::string_view text(value);
    constexpr std::string_view kBlanks = " \t";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return kDefaultOffsetHours;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // "+3" reads as 3, as people write offsets; from_chars itself only knows the minus sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return kDefaultOffsetHours;
    }
    std::int64_t hours = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), hours);
    if (ec != std::errc() || end != text.data() + text.size()) return kDefaultOffsetHours;
    if (hours < kMinOffsetHours || hours > kMaxOffsetHours) return kDefaultOffsetHours;
    return hours;
}

std::int64_t local_utc_offset_hours() { return utc_offset_hours_from(std::getenv("VN_TZ")); }

}  // namespace dudovevo
